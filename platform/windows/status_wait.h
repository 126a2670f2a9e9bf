// What the port's reads tell the status line (status_line.cpp).
#pragma once

// The device answered: no countdown until the next wait is announced.
void StatusWaitIsOver();
