// Where Zelpull's received data go: the output folder and the receive target, chosen before
// the port is opened.
#pragma once

#include <string>

#include "receiver_run.h"

// The output folder; a folder marker as the file name names it, is deleted and empties the name.
std::string ChooseOutputFolder(std::string& fileName);

// The receive target; for a complete backup the user names it first (Cancel ends the run).
std::string ChooseReceiveTarget(const ReceiverRun& run);

// The local date as year-month-day, month and day in two digits.
std::string DateName();
