// Zelpull's run: where the received data go before the transfer, and what becomes of them after.
#pragma once

#include <string>

#include "receive_protocol.h"

struct ReceiverRun {
    int mode = 1;
    std::string fileName;
    bool hint = true;
    std::string portName;
    std::string outputFolder;   // ends in the separator unless empty
    std::string receiveTarget;  // the file the transfer writes
    std::string proposedName;   // what the save dialog starts with and gives back
};

// The output folder; a folder marker as the file name names it, is deleted and empties the name.
std::string ChooseOutputFolder(std::string& fileName);

// The current folder with its separator at the end; empty when it cannot be had.
std::string CurrentFolder();

// The receive target; for a complete backup the user names it first (Cancel ends the run).
std::string ChooseReceiveTarget(ReceiverRun& run);

// The local date as year-month-day, month and day in two digits.
std::string DateName();

// The name the device sent in the end frame, cleaned and with the mode's extension; empty
// when there is none.
std::string NameFromEndFrame(const FrameBuffer& frame, int mode);

// The save dialog for the run's mode, from the proposed name in the output folder; true when a
// file was chosen, and then the proposed name holds its path.
bool ShowSaveDialog(ReceiverRun& run, const std::string& title);

// Names, saves or discards what was received and tells the user.
void HandleTransferOutcome(ReceiverRun& run, const TransferOutcome& outcome);
