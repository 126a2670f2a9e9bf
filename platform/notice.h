// A note for a person who may be watching, outside the boxes the run's flow answers: where a
// person is (the desktop or a terminal) it is shown, a scripted or unattended run shows none.
// Texts are Windows-1250, as everywhere in the programs.
#pragma once

#include <string>

void ShowNotice(const std::string& caption, const std::string& text);

// A line for the same person, shown below the text of the next box, set apart (where results
// went, for the box that says they are there); the transcript keeps the box's text alone.
void NoteBelowNextBox(const std::string& text);
