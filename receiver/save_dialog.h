// The save dialog of Zelpull.
#pragma once

#include <string>

#include "receiver_run.h"

// The save dialog for the run's mode, from the proposed name in the output folder; true when a
// file was chosen, and then the proposed name holds its path.
bool ShowSaveDialog(ReceiverRun& run, const std::string& title);
