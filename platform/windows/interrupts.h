// The programs' control handlers, run while the port is open (see interrupts.cpp).
#pragma once

void WatchInterrupts();
void StopWatchingInterrupts();
// Around a call that a control handler's clean-up must not cut into.
void TakeTurn();
void GiveTurn();
// The progress window's Storno: what Ctrl-C does, from the window's thread.
void EndAsCtrlC();
