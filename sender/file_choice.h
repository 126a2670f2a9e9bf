// The file to send when the command line names none: the open dialog.
#pragma once

#include <string>

#include "transfer_mode.h"

// The chosen path; Cancel (or a dialog that fails) ends the run without a message.
std::string ChooseFileToSend(TransferMode mode, const std::string& portName);
