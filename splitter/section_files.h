// One section backup file per entry of the section directory.
#pragma once

#include <cstdint>
#include <string>

#include "backup_image.h"

struct SplitCount {
    int32_t found = 0;    // directory entries handled
    int32_t written = 0;  // section files created and written completely
};

// The entry's name with ".zel", in the ANSI code page, made safe to be one visible file name:
// a blank name is "_", and dots at its start are "_" too.
std::string SectionFileName(const BackupImage& image, uint32_t index);

// The name of the number-th section file of one name: the first as it is, "A.zel" then
// "A (2).zel", "A (3).zel" and so on.
std::string NumberedFileName(const std::string& name, int number);

// Writes each section into `folder` (which ends in the separator), each in a file of its own;
// a file that cannot be created, or an entry that breaks the layout, is skipped with a
// warning. After a few warnings the rest are counted and summed up in one box at the end.
SplitCount WriteSectionFiles(const BackupImage& image, const std::string& folder);
