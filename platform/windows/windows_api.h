// The real Win32 API as the Windows layer sees it (built with ZEL_WINDOWS_LAYER: the wrapped
// calls under their own names), and what the layer's files share besides.
#pragma once

#include <string>
#include <string_view>

#include "win32.h"

// A box's text with the note held for it below (notice.cpp), which it no longer holds after.
std::string TextWithNote(const std::string& text);

// Whether a path names a staging file (".name.zelpart", where a received file grows before it
// takes its name): it is created hidden, and a file moved to another name is no longer.
bool IsStagingName(std::string_view path);
