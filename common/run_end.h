// Program frame: the ways a run ends before its sequence is done: a fatal message, a quiet
// end (Cancel or No), and the run-time error stop. The normal end returns from main.
#pragma once

#include <cstdint>
#include <string>

#include "message_box.h"

// ShowBox of `text` as an error, then EndRun.
[[noreturn]] void Fatal(const std::string& text);
[[noreturn]] void Fatal(const NumberedMessage& message);
// The end with exit code 0.
[[noreturn]] void EndRun();
// What runs first at every early end (a fatal message, Cancel or No, the run-time error stop):
// the run's own leftovers are removed there.
void BeforeEarlyEnd(void (*cleanup)());

// The stop for a failed read, write or close the program does not test for: the "Error"
// box, then the end with the error number as exit code.
[[noreturn]] void RuntimeErrorStop(int32_t errorNumber);
