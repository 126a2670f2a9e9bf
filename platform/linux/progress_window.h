// gui mode's progress window: zenity --progress, started without a shell and fed through its
// standard input. Its Cancel (or its close button) ends it with exit code 1.
#pragma once

#include <string>

// Shows `text` and `percent` (-1: no total, the bar pulses), opening the window first when
// none is open. Texts in UTF-8.
void ShowProgressWindow(const std::string& title, const std::string& text, int percent);
void CloseProgressWindow();
// A descriptor that becomes readable when the window ends by itself; -1 when none is open.
int ProgressWindowWatch();
// Called once that descriptor is readable: collects the window when it has ended; true when
// the person cancelled it.
bool ProgressWindowCancelled();
