// One section backup file per entry of the section directory.
#pragma once

#include <cstdint>
#include <string>

#include "backup_image.h"

struct SplitCount {
    int32_t found = 0;    // directory entries handled
    int32_t written = 0;  // section files created and written completely
};

// The entry's name with ".zel", in the ANSI code page, made safe to be one file name.
std::string SectionFileName(const BackupImage& image, uint32_t index);

// Writes each section into `folder` (which ends in the separator); a file that cannot be
// created is skipped with a warning. An entry that breaks the layout is warned about and ends
// the walk: nothing after it can be trusted.
SplitCount WriteSectionFiles(const BackupImage& image, const std::string& folder);
