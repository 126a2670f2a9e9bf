// A path of the programs (Windows-1250) as the file system wants it.
#pragma once

#include <string>

#include "win32.h"

// `ansiPath` in UTF-8, with the system's own bytes of the names it kept (text_boundary.h's
// SystemFromAnsi). Sets ERROR_FILENAME_EXCED_RANGE and gives false for a path of more than 255
// bytes, which no Windows-1250 text of the programs can hold.
bool SystemPath(LPCSTR ansiPath, std::string& utf8Path);
