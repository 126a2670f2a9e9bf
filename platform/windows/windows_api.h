// The real Win32 API as the Windows layer sees it (built with ZEL_WINDOWS_LAYER: the wrapped
// calls under their own names), and what the layer's files share besides.
#pragma once

#include <string>

#include "win32.h"

// A box's text with the note held for it below (notice.cpp), which it no longer holds after.
std::string TextWithNote(const std::string& text);
