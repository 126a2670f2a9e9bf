// The Windows programs on a console: wine gives a program on a pseudo-terminal a console of
// the terminal's width (120 columns here), and turns a typed Ctrl-C into the console's
// event. Run by the Windows build's tests with ZEL_WINDOWS_BIN; the probes draw the status
// line as a transfer does, and hold a port open or closed when Ctrl-C comes; the windowed
// programs write to the console they start from.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "terminal_session.h"

namespace {

std::string Probe(const std::string& name) {
    const char* bin = std::getenv("ZEL_WINDOWS_BIN");
    return std::string(bin != nullptr ? bin : "") + "/" + name;
}

TEST(WindowsConsole, WaitShowsAfterASecondAndTheLineFitsTheConsole) {
    ASSERT_NE(std::getenv("ZEL_WINDOWS_BIN"), nullptr) << "names the Windows programs' folder";
    TerminalSession session = StartInTerminal({"wine", Probe("zel_status_probe.exe")}, {},
                                              std::filesystem::temp_directory_path().string());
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

// Zelpull, Zelpush and Zelsever are windowed programs: --help still reaches the console they
// were started from, whether wine started them on the terminal itself or a console program
// (cmd) did, as a person does in a console on Windows. A redirected standard output is
// Help.EachProgramAnswersHelpAndVersionAndNothingElse's, under wine too.
TEST(WindowsConsole, WindowedProgramsWriteHelpToTheConsoleTheyStartFrom) {
    ASSERT_NE(std::getenv("ZEL_WINDOWS_BIN"), nullptr) << "names the Windows programs' folder";
    for (const char* program : {"zelpull", "zelpush", "zelsever"}) {
        for (bool fromCmd : {false, true}) {
            SCOPED_TRACE(std::string(program) + (fromCmd ? " from cmd" : " from the terminal"));
            std::vector<std::string> command = {"wine"};
            if (fromCmd) {
                command.insert(command.end(), {"cmd", "/c"});
            }
            command.insert(command.end(), {Probe(std::string(program) + ".exe"), "--help"});
            TerminalSession session =
                StartInTerminal(command, {}, std::filesystem::temp_directory_path().string());
            EXPECT_TRUE(WaitForOutput(session, std::string("Použití: ") + program, 60000))
                << session.output;
            EXPECT_EQ(FinishTerminal(session, 30000), 0) << session.output;
        }
    }
}

// The programs' handlers run on Ctrl-C while the port is open, and only then: after the
// transfer (at the save dialog) Ctrl-C ends the run and deletes nothing.
TEST(WindowsConsole, CtrlCRunsTheHandlersOnlyWhileThePortIsOpen) {
    ASSERT_NE(std::getenv("ZEL_WINDOWS_BIN"), nullptr) << "names the Windows programs' folder";
    const std::pair<const char*, bool> cases[] = {{"open", true}, {"closed", false}};
    for (const auto& [port, handled] : cases) {
        SCOPED_TRACE(port);
        TerminalSession session =
            StartInTerminal({"wine", Probe("zel_interrupt_probe.exe"), port}, {},
                            std::filesystem::temp_directory_path().string());
        ASSERT_TRUE(WaitForOutput(session, "ready", 60000)) << session.output;
        TypeKeys(session, "\x03");
        // Ended by the Ctrl-C, long before the probe's minute is up.
        EXPECT_NE(FinishTerminal(session, 30000), -1) << session.output;
        EXPECT_EQ(session.output.find("handler ran") != std::string::npos, handled)
            << session.output;
        EXPECT_EQ(session.output.find("not interrupted"), std::string::npos) << session.output;
    }
}

// A port that is not there is explained in Czech on the console, with the ports there are
// (the prefix has COM1, COM2 and COM12; none of COM5 and COM10) and where the setting lives; the
// box keeps its own text. That a busy port is told apart shows only on real Windows: wine opens a
// held port again.
TEST(WindowsConsole, MissingPortIsExplainedWithThePortsThereAre) {
    ASSERT_NE(std::getenv("ZEL_WINDOWS_BIN"), nullptr) << "names the Windows programs' folder";
    ASSERT_NE(std::getenv("WINEPREFIX"), nullptr);
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "zel-windows-port";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "answers.txt").close();
    const std::pair<const char*, const char*> cases[] = {{"5", "COM5"}, {"10", "COM10"}};
    for (const auto& [setting, port] : cases) {
        SCOPED_TRACE(port);
        std::ofstream(std::filesystem::path(std::getenv("WINEPREFIX")) / "drive_c" / "windows" /
                      "win.ini")
            << "[ZEL]\r\nPort=" << setting << "\r\n";
        std::filesystem::remove(dir / "transcript.jsonl");
        TerminalSession session =
            StartInTerminal({"wine", Probe("zelpull.exe"), "prijato.txt"},
                            {{"ZEL_UI", "script"},
                             {"ZEL_ANSWERS", (dir / "answers.txt").string()},
                             {"ZEL_TRANSCRIPT", (dir / "transcript.jsonl").string()}},
                            dir.string());
        EXPECT_TRUE(WaitForOutput(session, "(Port=3 je COM3).", 60000)) << session.output;
        EXPECT_NE(FinishTerminal(session, 30000), -1);
        // The console wraps the long line at its width: its parts, each within one row.
        for (const std::string& part :
             {std::string("Port ") + port + " v tomto počítači není.",
              std::string("Sériové porty, které tu jsou: COM1, COM2, COM12."),
              std::string("Port se nastavuje v souboru %WINDIR%"),
              std::string("[ZEL], řádek Port= (Port=3 je COM3).")}) {
            EXPECT_NE(session.output.find(part), std::string::npos) << part << session.output;
        }
        std::ifstream transcript(dir / "transcript.jsonl");
        std::string box((std::istreambuf_iterator<char>(transcript)),
                        std::istreambuf_iterator<char>());
        EXPECT_NE(
            box.find(std::string("\"text\":\"CHYBA! Nelze otevřít sériový port ") + port + "!\""),
            std::string::npos)
            << box;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
