// Asking a person which serial device a port name is: for the program, after the port would
// not open because its device is not there, or after nothing came from it (the own calls
// ChoosePresentPortInstead and ChooseAnotherPortAndTryAgain). Opening a port never asks. The
// devices offered are port_finder.h's; the choice is kept in [Ports].
#pragma once

#include <string>

// Whether a person can be asked which device `portName` is (gui or tty; never in script mode).
bool CanAskForDevice(const std::string& portName);
