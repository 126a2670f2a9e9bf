// The file to send when the command line names none: the open dialog.
#pragma once

#include <string>

// The chosen path; Cancel (or a dialog that fails) ends the run without a message.
std::string ChooseFileToSend(int mode, const std::string& portName);
