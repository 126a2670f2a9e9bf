// Which complete backup to split: the first argument, or the one chosen in the open dialog.
#pragma once

#include <string>
#include <vector>

// The path of one part file; a cancelled dialog ends the run.
std::string ChooseBackupPath(const std::vector<std::string>& arguments);
