// The file to send: the open dialog when the command line names none, and a question when the
// name's extension is the other backup mode's.
#pragma once

#include <string>

#include "transfer_mode.h"

// The chosen path; Cancel (or a dialog that fails) ends the run without a message.
std::string ChooseFileToSend(TransferMode mode, const std::string& portName);

// A part of a complete backup sent as a section backup, or a section backup sent as a
// complete one, is asked about first (Ne the default); any answer but Ano ends the run before
// anything is sent.
void ConfirmModeOfName(TransferMode mode, const std::string& fileName);
