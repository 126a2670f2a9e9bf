// The open dialog of Zelpush and Zelsever: existing files only, starting in the current folder.
#pragma once

#include <string>

// The chosen path; Cancel (or a dialog that fails) ends the run without a message.
std::string ShowOpenDialog(const std::string& filter, const std::string& title,
                           const std::string& defaultExtension);
