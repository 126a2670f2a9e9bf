// What the port waits and the end of a run need from the status (status_line.cpp): the
// countdown of a wait for the device, and the line's end when a signal ends the run.
#pragma once

#include <cstdint>

// How long a port wait may sleep before the countdown needs drawing again; -1: no limit.
int64_t StatusWaitSliceMs();
// A slice of the wait passed with nothing from the device: the countdown, when due.
void StatusWaitGoesOn();
// The device answered: no countdown until the next wait is announced.
void StatusWaitIsOver();
// The run ends on a signal: the line stays with a word that the run was interrupted below
// it, and the window closes.
void EndStatusLineInterrupted();
