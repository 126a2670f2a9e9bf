// Putting new content in place of a file while keeping what the file is (files.cpp); shared
// with the calls that act on a file the run holds open (file_identity.cpp).
#pragma once

#include <sys/stat.h>

#include <string>

bool CopyContent(int from, int to);

// Puts `from` at `to` unless `to` exists, in one step; a link serves where the file system
// cannot rename without replacing.
bool PlaceWithoutReplacing(const std::string& from, const std::string& to);

// Puts the entries of the folder holding `path` on the disk, once a file was put there: the
// file is then in place after a power cut too. What is in place already stays so on a failure.
void SyncFolderOf(const std::string& path);

// Whether `name` leads to the open file `fd` itself (not to a link to it).
bool NameIsFile(const std::string& name, int fd);

// Whether `path` is a link that must not be followed: in a folder anyone may write and that
// keeps others' files (sticky), one that belongs neither to this user nor to the folder's
// owner, as the kernel's protection of links has it (which some systems turn off).
bool IsOthersLinkInSharedFolder(const std::string& path);

// Writes what `source` holds, from its start, into the existing `to` itself, which so stays
// the file it was (a device, a file with other names, one in a folder that may not be
// written). A plain file's space is taken first, so that a full disk fails before its old
// content is touched.
bool WriteInPlace(int source, const std::string& to, const struct stat& old);

// Whether the file open as `source` can be swapped whole for the existing `to` (whose state is
// `old`): a plain file with no other name, on the same file system, in a folder this user may
// change, whose owner and rights `source` has then taken on. `real` is where `to` leads.
bool PrepareSwap(int source, const std::string& to, const struct stat& old, std::string& real);

// Puts the content of the file open as `source`, named `from`, in place of the existing `to`
// (whose state is `old`), keeping what `to` is: in one step where the file can be swapped
// whole, else written into it. `from` is checked to still name `source` right before it is
// renamed or deleted (EBUSY, nothing renamed, when it does not); `from` is gone afterwards.
bool ReplaceKeepingIdentity(int source, const std::string& from, const std::string& to,
                            const struct stat& old);
