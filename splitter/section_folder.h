// The folder the section files go to: the backup path without its extension.
#pragma once

#include <optional>
#include <string>

// The path up to, not including, the last "." of its file name (what follows the last
// separator); nothing when the file name holds no ".".
std::optional<std::string> FolderPathOf(const std::string& backupPath);

// Creates the folder, or asks whether an existing one may be used; gives its path. No, and
// any failure, end the run.
std::string CreateSectionFolder(const std::string& backupPath);
