// The folder the section files go to: the backup path without its extension.
#pragma once

#include <optional>
#include <string>

// The path up to, not including, its last "." (which may lie in a folder's name); nothing
// when the path holds no ".".
std::optional<std::string> FolderPathOf(const std::string& backupPath);

// Creates the folder, or asks whether an existing one may be used; gives its path. No, and
// any failure, end the run.
std::string CreateSectionFolder(const std::string& backupPath);
