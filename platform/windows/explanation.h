// Why a run failed, what slows it or where its results went, and what mends it, told where a
// person may see it, as on Linux: on standard error at once and below the text of the next
// box; the box itself says what failed, in the program's own words.
#pragma once

#include <string>

// Writes `text` to standard error at once and holds it (after any held before) for the next
// box, which shows it below its own text, set apart. The transcript keeps the box's text alone.
void ExplainFailure(const std::wstring& text);
// The same for a text of UTF-8 (one the layers share).
void ExplainFailure(const std::string& utf8);
// The explanation held for the next box ("" when none), which it no longer holds after.
std::wstring TakeExplanation();
