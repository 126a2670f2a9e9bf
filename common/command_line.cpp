#include "command_line.h"

RunParameters ParseCommandLine(const std::vector<std::string>& arguments) {
    RunParameters run;
    const std::string switches = " /f /F /b /B ";
    const std::string positions = "/f/F/b/B";
    for (const std::string& argument : arguments) {
        if (switches.find(" " + argument + " ") != std::string::npos) {
            size_t found = positions.find(argument);
            int position = found == std::string::npos ? 0 : static_cast<int>(found) + 1;
            run.mode = position / 4 + 2;
        } else {
            run.fileName = argument;
        }
    }
    return run;
}
