// The outcome of the split in one box, and the folder opened when anything was written.
#pragma once

#include <string>

#include "section_files.h"

// `folder` without the final separator.
void ShowSummary(const SplitCount& count, const std::string& folder);
