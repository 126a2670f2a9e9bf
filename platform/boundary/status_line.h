// The status a long transfer keeps where a person may be watching: a line on the terminal
// (standard error is one and the run is neither scripted nor on the desktop), or in gui mode a
// progress window whose Cancel ends the run as Ctrl-C does. Texts are Windows-1250, as
// everywhere in the programs. The Windows layer draws the same: a line on the console, or
// without any console a progress window of its own.
#pragma once

#include <cstdint>
#include <string>

// A transfer begins: whether anyone may be watching. `title` names the window.
bool StartStatusLine(const std::string& title);
// Replaces the status with `text`; `percent` is the share done (0 to 100), or -1 when no
// total is known (the window's bar then pulses).
void WriteStatusLine(const std::string& text, int percent);
// The program waits for the device, at most `waitMs` from now. Once the wait has lasted a
// second the status shows `lead`, the whole seconds still left and `tail`, counting down
// until the device answers or the next WriteStatusLine.
void WriteWaitingLine(const std::string& lead, uint32_t waitMs, const std::string& tail);
// Removes the status: the line is blanked, the window closed (before every box, and at the
// end of the transfer).
void ClearStatusLine();
// A line that stays once the transfer is over, on standard error in every mode (a terminal, a
// launcher's log, a script's): what a person should know of the transfer besides its box.
void WriteClosingLine(const std::string& text);
