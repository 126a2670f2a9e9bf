// The one-line status a long transfer keeps on the terminal. It is shown only where a person
// may be watching: standard error is a terminal and the run is not scripted. Texts are
// Windows-1250, as everywhere in the programs.
#pragma once

#include <string>

bool StatusLineWanted();
// Replaces the line with `text`.
void WriteStatusLine(const std::string& text);
// Removes the line, leaving the cursor at the start of the empty line.
void ClearStatusLine();
