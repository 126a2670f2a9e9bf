// The program frame: the one message box, numbers in texts, and the ways a run ends.
#pragma once

#include <cstdint>
#include <string>

#include "win32.h"

enum class Program { Zelpull, Zelpush, Zelsever };

// Which program this is; each program defines it once.
extern const Program kThisProgram;

// Box styles the programs pass (ShowBox adds MB_SETFOREGROUND).
constexpr UINT kStyleInstruction = MB_OKCANCEL;                        // 1
constexpr UINT kStyleError = MB_ICONHAND | MB_OK;                      // 16
constexpr UINT kStyleQuestion = MB_ICONQUESTION | MB_YESNO;            // 36
constexpr UINT kStyleWarning = MB_ICONEXCLAMATION | MB_OK;             // 48
constexpr UINT kStyleWarningQuestion = MB_ICONEXCLAMATION | MB_YESNO;  // 52
constexpr UINT kStyleSuccess = MB_ICONASTERISK | MB_OK;                // 64

std::string ProgramTitle(Program program);

int ShowBox(const std::string& text, UINT style);
std::string NumberText(int32_t value);
[[noreturn]] void Fatal(const std::string& text);
[[noreturn]] void EndRun();
// What runs first at every early end (a fatal message, Cancel or No, the run-time error stop):
// the run's own leftovers are removed there.
void BeforeEarlyEnd(void (*cleanup)());

// The number a failed open or create shows: the Windows error, with 19..31 shown plus 131
// and a sharing violation shown as 5.
int32_t IoResultCode(DWORD windowsError);

// The stop for a failed read, write or close the program does not test for: the "Error"
// box, then the end with the error number as exit code.
[[noreturn]] void RuntimeErrorStop(int32_t errorNumber);
