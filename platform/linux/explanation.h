// Why a run failed, what slows it or where its results went, and what mends it, told where a
// person may see it: the box only says what failed, in the program's own words. Texts here are
// UTF-8.
#pragma once

#include <string>

#include "win32.h"

// Writes the explanation to standard error at once, in every mode (a launcher's log and a
// script keep it there), and holds it for the next box, which in gui and tty mode shows it
// below its own text, set apart. The transcript keeps the box's text alone.
void ExplainFailure(const std::string& utf8);

// The explanation held for the next box ("" when none), which it no longer holds after.
std::string TakeExplanation();

// What the number the next box shows means, as the program handed it (ExplainNumberOfNextBox
// and ExplainRuntimeErrorOfNextBox of notice.h): a failed file operation's number or the
// run-time error stop's, then with what was kept. "" when none is held; none is held after.
std::string TakeNumberExplanation();
