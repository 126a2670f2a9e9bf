/*
 * Tests for turning arguments into a run mode and a file name. "/f" or "/F" gives mode 2, "/b" or
 * "/B" gives mode 3, and no switch gives 1. The last switch wins, and the last other argument,
 * such as "/x" or "-b", becomes the file name. Also checks the usage line built from each mode's
 * switch list.
 */
#include <gtest/gtest.h>

#include "command_line.h"
#include "help.h"

namespace {

struct Case {
    std::vector<std::string> arguments;
    int mode;
    std::string fileName;
};

TEST(ParseCommandLine, SwitchesAndNames) {
    const Case cases[] = {
        {{}, 1, ""},
        {{"/b", "C:\\a\\b.ze0"}, 3, "C:\\a\\b.ze0"},
        {{"C:\\a\\b.ze0", "/b"}, 3, "C:\\a\\b.ze0"},
        {{"/f", "/b"}, 3, ""},
        {{"/b", "/f"}, 2, ""},
        {{"/F"}, 2, ""},
        {{"/B"}, 3, ""},
        {{"one.txt", "two.txt"}, 1, "two.txt"},
        {{"/x"}, 1, "/x"},
        {{"-b"}, 1, "-b"},
        {{"/fb"}, 1, "/fb"},
        {{"f"}, 1, "f"},
        {{"/"}, 1, "/"},
        {{"/F /b"}, 2, ""},  // blank-framed in " /f /F /b /B ", absent from "/f/F/b/B"
        {{""}, 1, ""},
    };
    for (const Case& c : cases) {
        RunParameters run = ParseCommandLine(c.arguments);
        std::string shown;
        // The arguments are shown in brackets, so an empty one or one holding a space can be read
        // in a failure message.
        for (const auto& a : c.arguments) {
            shown += "[" + a + "]";
        }
        EXPECT_EQ(run.mode, c.mode) << shown;
        EXPECT_EQ(run.fileName, c.fileName) << shown;
    }
}

// The usage names the switches from the list the parsing reads, in its one column.
TEST(SwitchUsageLine, NamesTheSwitchesOfTheMode) {
    EXPECT_EQ(SwitchUsageLine(kSectionBackup, "oddíl"), "  /f, /F       oddíl\n");
    EXPECT_EQ(SwitchUsageLine(kCompleteBackup, "vše"), "  /b, /B       vše\n");
    EXPECT_EQ(SwitchesOf(kTextMode), "");
}

}  // namespace
