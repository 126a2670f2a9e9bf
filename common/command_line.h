// The command line of Zelpull and Zelpush: switches /f, /F (section backup), /b, /B (complete
// backup) and one file name, in any order.
#pragma once

#include <string>
#include <vector>

#include "transfer_mode.h"

struct RunParameters {
    TransferMode mode = kTextMode;
    std::string fileName;
};

// The last switch sets the mode and the last other argument the file name.
RunParameters ParseCommandLine(const std::vector<std::string>& arguments);

// The switches that select `mode`, as the usage lists them: "/f, /F"; empty for the text mode.
std::string SwitchesOf(TransferMode mode);
