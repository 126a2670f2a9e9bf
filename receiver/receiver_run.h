// Zelpull's run: what its steps share, from the command line to what becomes of the data.
#pragma once

#include <string>

#include "transfer_mode.h"

struct ReceiverRun {
    TransferMode mode = kTextMode;
    std::string fileName;
    bool hint = true;
    std::string portName;
    std::string outputFolder;   // ends in the separator unless empty
    std::string receiveTarget;  // the file the transfer writes
};
