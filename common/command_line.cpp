#include "command_line.h"

#include <string_view>

namespace {

struct ModeSwitch {
    std::string_view text;
    TransferMode mode;
};

// The one list of the switches: the parsing and the usage both read it.
constexpr ModeSwitch kModeSwitches[] = {
    {"/f", kSectionBackup},
    {"/F", kSectionBackup},
    {"/b", kCompleteBackup},
    {"/B", kCompleteBackup},
};

// An argument is a switch when, framed by blanks, it occurs in the switches' list framed the
// same way (" /f /F /b /B "); so "/F /b" (several switches quoted as one argument) is a switch
// too.
bool IsSwitch(const std::string& argument) {
    std::string framedList = " ";
    for (const ModeSwitch& modeSwitch : kModeSwitches) {
        framedList.append(modeSwitch.text).append(" ");
    }
    return framedList.find(" " + argument + " ") != std::string::npos;
}

// The mode of a single switch; an argument of several switches selects the section backup.
TransferMode ModeOfSwitch(const std::string& argument) {
    for (const ModeSwitch& modeSwitch : kModeSwitches) {
        if (argument == modeSwitch.text) {
            return modeSwitch.mode;
        }
    }
    return kSectionBackup;
}

}  // namespace

RunParameters ParseCommandLine(const std::vector<std::string>& arguments) {
    RunParameters run;
    for (const std::string& argument : arguments) {
        if (IsSwitch(argument)) {
            run.mode = ModeOfSwitch(argument);
        } else {
            run.fileName = argument;
        }
    }
    return run;
}

std::string SwitchesOf(TransferMode mode) {
    std::string switches;
    for (const ModeSwitch& modeSwitch : kModeSwitches) {
        if (modeSwitch.mode == mode) {
            switches.append(switches.empty() ? "" : ", ").append(modeSwitch.text);
        }
    }
    return switches;
}
