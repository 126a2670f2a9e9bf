// The control handlers the programs register with SetConsoleCtrlHandler: both layers keep
// them in a list of their own, so that they run only while the port is open. Each layer runs
// them, newest first, in its own way (interrupts.cpp).
#pragma once

#include <vector>

#include "win32.h"

void AddCtrlHandler(PHANDLER_ROUTINE handler);
// Removes the handler's earliest entry; nothing when it is not there.
void RemoveCtrlHandler(PHANDLER_ROUTINE handler);
// The handlers in the order they came.
const std::vector<PHANDLER_ROUTINE>& CtrlHandlers();
