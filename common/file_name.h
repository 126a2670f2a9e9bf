// File names made from names that come from outside (a backup's directory, the device): they
// must stay one name inside the folder they are written to.
#pragma once

#include <string>

// Replaces each character a file name cannot hold (" * / : < > ? \ |, the control characters
// 0 to 31 and 127) by "_"; the length stays.
std::string CleanFileName(std::string name);

// Where the extension of the file-name part of `path` (what follows its last "/", ":" or "\")
// begins: the position of that part's last dot, or npos when it has none (a dot that starts
// the name begins no extension). Both systems' separators count, as a name may come from either.
size_t ExtensionDotOf(const std::string& path);
