// The command line of Zelpull and Zelpush: switches /f, /F (section backup), /b, /B (complete
// backup) and one file name, in any order.
#pragma once

#include <string>
#include <vector>

enum TransferMode { kTextMode = 1, kSectionMode = 2, kBackupMode = 3 };

struct RunParameters {
    int mode = kTextMode;
    std::string fileName;
};

// The last switch sets the mode and the last other argument the file name.
RunParameters ParseCommandLine(const std::vector<std::string>& arguments);
