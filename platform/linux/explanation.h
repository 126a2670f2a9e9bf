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

// What the number a box shows means: the Windows number of a failed file operation ("[kód N]"
// at the end of an error or warning) or of a run-time error stop, with what was kept; "" for
// a box that shows no number.
std::string NumberExplanation(const std::string& caption, const std::string& text, UINT style);
