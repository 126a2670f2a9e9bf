// The console of a windowed program (see console.cpp).
#pragma once

// Attaches the process to the console of the program that started it, if any; once, at the
// program's start, before anything is written.
void AttachParentConsole();
// Whether the process writes to a console: its own, or the one it attached to.
bool HasConsole();
