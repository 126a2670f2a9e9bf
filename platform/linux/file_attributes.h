// What a new file takes from another: its rights and extended attributes (ACLs among them).
#pragma once

#include <sys/types.h>

// Gives the file open as `fd` the extended attributes and rights of the file open as
// `templateFd`; attributes the system keeps for itself are left as they are.
void TakeAttributesOf(int fd, int templateFd);

// The rights a new file gets under the process's umask.
mode_t NewFileMode();
