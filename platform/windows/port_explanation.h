// Why a port could not be opened, told in Czech below the next box's text and on standard
// error, as on Linux: missing (and which ports there are), held by another program or not
// permitted, and where the setting lives.
#pragma once

#include <string>

#include "windows_api.h"

// The explanation for `portName`, whose opening failed with the Windows error `error`.
std::wstring PortRefusal(const std::string& portName, DWORD error);
// Writes `text` to standard error at once and holds it for the next box.
void ExplainFailure(const std::wstring& text);
// The same for a text of UTF-8 (one the layers share).
void ExplainFailure(const std::string& utf8);
// The explanation held for the next box ("" when none), which it no longer holds after.
std::wstring TakeExplanation();
