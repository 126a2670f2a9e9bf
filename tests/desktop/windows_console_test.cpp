// The Windows programs' status line on a console: wine gives a program on a pseudo-terminal
// a console of the terminal's width (120 columns here). Run by the Windows build's tests
// with ZEL_WINDOWS_BIN; the probe draws what a transfer draws.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "terminal_session.h"

namespace {

TEST(WindowsConsole, WaitShowsAfterASecondAndTheLineFitsTheConsole) {
    const char* bin = std::getenv("ZEL_WINDOWS_BIN");
    ASSERT_NE(bin, nullptr) << "ZEL_WINDOWS_BIN names the Windows programs' folder";
    TerminalSession session = StartInTerminal({"wine", std::string(bin) + "/zel_status_probe.exe"},
                                              {}, std::filesystem::temp_directory_path().string());
    ASSERT_TRUE(WaitForOutput(session, "Data do", 60000)) << session.output;
    auto dataShown = std::chrono::steady_clock::now();
    size_t dataAt = session.output.find("Data do");
    // The wait that the data ended within its first second never showed.
    EXPECT_EQ(session.output.find("ekám"), std::string::npos) << session.output;
    ASSERT_TRUE(WaitForOutput(session, "ekám na ZEL", 20000, dataAt)) << session.output;
    auto waitShown = std::chrono::steady_clock::now();
    // At least the second of quiet (less a margin for the drawing), and then the time left.
    EXPECT_GE(waitShown - dataShown, std::chrono::milliseconds(700));
    EXPECT_TRUE(WaitForOutput(session, "hotovo", 20000)) << session.output;
    EXPECT_NE(session.output.find("ještě 2 s"), std::string::npos) << session.output;
    // Cut to the console's width, so the end of the long line never shows.
    EXPECT_EQ(session.output.find("KONEC"), std::string::npos) << session.output;
    EXPECT_EQ(FinishTerminal(session, 20000), 0);
}

}  // namespace
