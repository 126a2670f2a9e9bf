// The real Win32 API as the Windows layer sees it (built with ZEL_WINDOWS_LAYER: the wrapped
// calls under their own names), and what the layer's files share besides.
#pragma once

#include <string>

#include "win32.h"

// A box's text with the note held for it below (notice.cpp), which it no longer holds after.
std::string TextWithNote(const std::string& text);

// The marks of a staging file, which the receiver asks for when it makes one: hidden while it
// grows, temporary; what it becomes under the user's name carries neither.
constexpr DWORD kStagingMarks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY;
// A file made with a template takes the template's attributes instead of those asked: the
// marks asked in `flags` are set on it again through its handle.
void KeepAskedMarks(HANDLE file, DWORD flags);

// The full path of a program's path, as the system's calls that need one take it.
std::wstring FullPath(LPCSTR name);
