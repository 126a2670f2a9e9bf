// Program frame: the one message box every message goes through, its styles, and numbers in
// its texts.
#pragma once

#include <cstdint>
#include <string>

#include "win32.h"

// Box styles the programs pass (ShowBox adds MB_SETFOREGROUND).
constexpr UINT kStyleInstruction = MB_OKCANCEL;                        // 1
constexpr UINT kStyleError = MB_ICONHAND | MB_OK;                      // 16
constexpr UINT kStyleQuestion = MB_ICONQUESTION | MB_YESNO;            // 36
constexpr UINT kStyleWarning = MB_ICONEXCLAMATION | MB_OK;             // 48
constexpr UINT kStyleWarningQuestion = MB_ICONEXCLAMATION | MB_YESNO;  // 52
constexpr UINT kStyleSuccess = MB_ICONASTERISK | MB_OK;                // 64

int ShowBox(const std::string& text, UINT style);
std::string NumberText(int32_t value);
