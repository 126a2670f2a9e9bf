// Calls of this system's own, not of Win32, that each layer implements for the programs
// beside win32.h.
#pragma once

#include <string>
#include <vector>

#include "win32.h"

// The process's arguments in Windows-1250, without the program's own path: on Windows from
// the UTF-16 command line, on Linux as the run-time splits them.
std::vector<std::string> ReadProgramArguments(int argc, char** argv);

// The separator of folders in the paths the programs make on this system.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// The user's own folder for what a run leaves to the next (the records of runs and of swaps),
// with its separator: on Linux ${XDG_STATE_HOME:-~/.local/state}/zel, on Windows
// %LOCALAPPDATA%\ZEL; made private to the user when missing. Empty when it cannot be had, or
// when it is not the user's alone: no one else may put a record there.
std::string UserStateFolder();

// The port the run opened for the port name `portName`, as a person names it: `portName`
// itself, or on Windows the port a person chose for it earlier, opened because the one set
// is absent. `portName` before any port is opened.
std::string OpenedPortName(const std::string& portName);

// After CreateFileA refused the port `portName`: where its device is not there, a person can
// be asked and others are there, offers them (the choice is kept for later runs). True when
// one was chosen: the port name then opens it. Opening itself never asks; on Windows, where a
// port is not there, the ports Windows lists are offered one by one. The explanation of the
// refusal is given when nothing was chosen.
bool ChoosePresentPortInstead(const std::string& portName);

// After the box that ended a transfer in which nothing came from the port: where a person can
// be asked and adapters other than the port's device are there, offers them (the choice is
// kept for later runs) and asks whether to try again on the one chosen at once. True when the
// transfer is to be made again now: the port name then opens the chosen device.
bool ChooseAnotherPortAndTryAgain();
