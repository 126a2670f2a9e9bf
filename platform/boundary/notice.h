// A note for a person who may be watching, outside the boxes the run's flow answers: where a
// person is (the desktop or a terminal) it is shown, a scripted or unattended run shows none.
// Texts are Windows-1250, as everywhere in the programs.
#pragma once

#include <cstdint>
#include <string>

void ShowNotice(const std::string& caption, const std::string& text);

// A line for the same person, shown below the text of the next box, set apart (where results
// went, for the box that says they are there); the transcript keeps the box's text alone.
void NoteBelowNextBox(const std::string& text);

// Why the next box says what it says and what to do next, in the user's words: on standard
// error in every mode (a script or a launcher's log keeps it), and below the next box's text
// where a person sees it; the transcript keeps the box's text alone.
void ExplainBelowNextBox(const std::string& text);

// The error number the next box ends in (" [kód N]!"), handed with it so that what the number
// means can be told to that person too, from the table of error_numbers.h; `meaning`, when
// given, is what it means in this one case instead (a meaning of error_numbers.h, UTF-8).
void ExplainNumberOfNextBox(int32_t number, const char* meaning = nullptr);
// The same for the box of the run-time error stop, which comes next: what the number means and
// what the stop left on disk.
void ExplainRuntimeErrorOfNextBox(int32_t number);
