// The Windows layer's side of the text boundary: the fixed code pages, and UTF-16 for the W
// calls.
#pragma once

#include <string>
#include <string_view>

#include "windows_api.h"

constexpr UINT kAnsiCodePage = 1250;  // the programs' texts and the names they hold
constexpr UINT kOemCodePage = 852;    // the device's names

// A program's text as a person sees it: "?" stays "?".
std::wstring WideFromAnsi(std::string_view ansi);
// A text of the layer's own (UTF-8, as the layers share them) shown as a program's text would
// be: through Windows-1250.
std::wstring WideFromUtf8(std::string_view utf8);
// A path on its way to the system, with the characters of a name it remembers put back.
std::wstring SystemWideFromAnsi(std::string_view ansi);
// Whether an A-call could take the path (shorter than MAX_PATH): the W calls would take a
// longer one, but a path is never held past that limit. If not, the error is 206.
bool FitsAnsiPath(LPCSTR path);
std::string Utf8FromWide(std::wstring_view wide);
// A name from the system (an argument, a folder, a dialog's answer): Windows-1250, "?" where
// it has no form, the name remembered with its own characters.
std::string AnsiFromSystemWide(std::wstring_view wide);
