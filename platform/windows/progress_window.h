// The progress window of a run without a console: a window of the layer's own on a thread of
// its own (the main thread blocks in its reads), with the two lines of the status, a bar and
// one button, Storno, which ends the run as Ctrl-C does.
#pragma once

#include <string>

// Shows `text` (Windows-1250) and `percent` (-1: no total, the bar pulses), opening the
// window first when none is open. `title` names it.
void ShowProgressWindow(const std::string& title, const std::string& text, int percent);
void CloseProgressWindow();
