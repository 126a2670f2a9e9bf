// Terminal mode as a person meets it on a pseudo-terminal: one key answers a box, the file
// prompt offers the proposed name, Ctrl-C and Ctrl-D cancel and leave the terminal as it
// was; the progress line of a transfer; why a port would not open.
#include <grp.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>

#include "harness.h"
#include "terminal_session.h"

namespace {

// StartProbe wraps the probe in sh, so once it ends, "stty -a" prints the terminal's settings and
// "probe-done" marks the end. It copies the fixture's `environment` and forces ZEL_UI to tty.
class Terminal : public FlowTest {
  protected:
    // Runs the probe on a terminal in tty mode; `stty -a` after it shows the terminal's state.
    // The shell ignores Ctrl-C, as an interactive one would; the probe takes it as Cancel.
    TerminalSession StartProbe(const std::vector<std::string>& arguments) {
        // In "sh -c", the first argument after the script becomes $0, so "$0" "$@" runs the probe
        // with the rest of the arguments.
        std::vector<std::string> argv = {"sh", "-c",
                                         "trap '' INT; \"$0\" \"$@\"; stty -a; echo probe-done",
                                         BinPath("zel_ui_probe")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::map<std::string, std::string> env = environment;
        env["ZEL_UI"] = "tty";
        env["LANG"] = "C.UTF-8";
        return StartInTerminal(argv, env, dir.string());
    }
};

// What the program printed after the last `marker`, without the terminal's carriage returns.
std::string After(const std::string& output, const std::string& marker) {
    // The last occurrence of the marker is used, and no marker gives "". Example: "x\r\nanswer
    // 6\r\nspeed..." with the marker "answer " gives "6".
    size_t at = output.rfind(marker);
    std::string rest = at == std::string::npos ? "" : output.substr(at + marker.size());
    std::string plain;
    for (char c : rest) {
        if (c != '\r') {
            plain += c;
        }
    }
    return plain.substr(0, plain.find('\n'));
}

void ExpectTerminalRestored(const TerminalSession& session) {
    // The search starts at the last "answer", so only the stty output printed after the probe's
    // result is checked; dialogs that print no "answer" have the whole output checked.
    std::string settings = session.output.substr(
        session.output.rfind("answer") == std::string::npos ? 0 : session.output.rfind("answer"));
    // A bare " icanon" with no "-icanon" and no "-echo " shows that canonical mode and echo are
    // back on.
    EXPECT_NE(settings.find(" icanon"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("-icanon"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("-echo "), std::string::npos) << settings;
}

TEST_F(Terminal, OneKeyAnswersEachKindOfBox) {
    struct Case {
        unsigned style;
        std::vector<std::string> keys;  // typed one after another
        int answer;
    };
    // The same style with 0x100 added changes only what Enter gives: style 36 answers 6 on Enter,
    // and 36 | 0x100 answers 7. Ctrl-C, Ctrl-D and Esc give the same answer within a style, 7 for
    // 36 and 2 for 1.
    const Case cases[] = {
        {36, {"a"}, 6},
        {36, {"N"}, 7},
        {36, {"\r"}, 6},
        {36, {"\x1b"}, 7},
        {36, {"\x03"}, 7},
        {36, {"\x04"}, 7},
        {52, {"y"}, 6},
        {52, {"x", "n"}, 7},
        {1, {"\r"}, 1},
        {1, {"s"}, 2},
        {1, {"\x03"}, 2},
        {1, {"\x04"}, 2},
        {1, {"\x1b[A", "o"}, 1},  // a cursor key is not Esc
        {0, {"\x03"}, 1},
        {16, {"\r"}, 1},
        {48, {"\x1b"}, 1},
        {64, {" "}, 1},
        // No (or Cancel) as the default: Enter picks it, the other keys are as before.
        {52 | 0x100, {"\r"}, 7},
        {52 | 0x100, {"a"}, 6},
        {36 | 0x100, {"\r"}, 7},
        {1 | 0x100, {"\r"}, 2},
        {64 | 0x100, {"\r"}, 1},
    };
    for (const Case& c : cases) {
        // The trace shows only the first key, enough to tell the cases apart.
        SCOPED_TRACE("style " + std::to_string(c.style) + " keys " + c.keys.front());
        TerminalSession session =
            StartProbe({"box", std::to_string(c.style), "Příjem souboru z ZELa", "Text <b>&</b>"});
        // The prompt contains "Enter", so once it appears the box is waiting for a key and typing
        // cannot arrive early.
        ASSERT_TRUE(WaitForOutput(session, "Enter"));
        for (const std::string& key : c.keys) {
            TypeKeys(session, key);
            // The pause makes each entry arrive as its own read, so a two-key case really tests a
            // key that comes after another.
            usleep(100 * 1000);
        }
        ASSERT_TRUE(WaitForOutput(session, "probe-done")) << session.output;
        EXPECT_EQ(FinishTerminal(session), 0);
        // After() cuts the number from the probe's "answer N" line.
        EXPECT_EQ(After(session.output, "answer "), std::to_string(c.answer));
        EXPECT_NE(session.output.find("Příjem souboru z ZELa"), std::string::npos);
        EXPECT_NE(session.output.find("Text <b>&</b>"), std::string::npos);
        ExpectTerminalRestored(session);
    }
}

TEST_F(Terminal, PromptsNameTheButtonsAndTheDefault) {
    TerminalSession session = StartProbe({"box", "52", "Z", "Otázka?"});
    // The prompt names the default's button for Enter and the other for Esc.
    ASSERT_TRUE(WaitForOutput(session, "(Enter: Ano, Esc: Ne)"));
    EXPECT_NE(session.output.find("[A]no  [N]e"), std::string::npos);
    TypeKeys(session, "n");
    ASSERT_TRUE(WaitForOutput(session, "answer 7"));
    // The chosen button's word is echoed on its own line before the probe's result.
    EXPECT_NE(session.output.find("Ne\r\n"), std::string::npos);  // the answer is echoed
    FinishTerminal(session);

    TerminalSession noByDefault = StartProbe({"box", std::to_string(52 | 0x100), "Z", "Zahodit?"});
    // With 0x100 the hint names Ne for Enter as well as Esc; a typed "a" still answers 6.
    ASSERT_TRUE(WaitForOutput(noByDefault, "(Enter: Ne, Esc: Ne)"));
    TypeKeys(noByDefault, "a");
    ASSERT_TRUE(WaitForOutput(noByDefault, "answer 6"));
    FinishTerminal(noByDefault);
}

// A name from data may carry control characters (a crafted backup, a typed path): on the
// terminal they are shown as ^X, never sent, so that they cannot retitle or clear it.
TEST_F(Terminal, ControlCharactersFromDataAreShownNotSent) {
    // Raw ESC and BEL bytes in a title, a text, a file name and a description; the expected form
    // writes each in caret notation, ESC as ^[ and BEL as ^G.
    const std::string crafted = "\x1b]0;owned\x07\x1b[2J";
    const std::string shown = "^[]0;owned^G^[[2J";
    TerminalSession box = StartProbe({"box", "48", "Z" + crafted, "Soubor " + crafted + "!"});
    ASSERT_TRUE(WaitForOutput(box, "[Enter] OK"));
    TypeKeys(box, "\r");
    ASSERT_TRUE(WaitForOutput(box, "probe-done"));
    FinishTerminal(box);
    EXPECT_NE(box.output.find("Z" + shown), std::string::npos) << box.output;
    EXPECT_NE(box.output.find("Soubor " + shown + "!"), std::string::npos) << box.output;

    // The same order of arguments as StartSave: title, folder, proposed name, extension, a number,
    // description and pattern.
    TerminalSession save = StartProbe({"save", "T" + crafted, dir.string(), "N" + crafted + ".txt",
                                       "txt", "0x8806", "popis" + crafted, "*.txt"});
    // "]: " ends the name prompt; Ctrl-D then cancels, so only the displayed texts are checked.
    ASSERT_TRUE(WaitForOutput(save, "]: "));
    TypeKeys(save, "\x04");
    ASSERT_TRUE(WaitForOutput(save, "probe-done"));
    FinishTerminal(save);
    EXPECT_NE(save.output.find("T" + shown), std::string::npos) << save.output;
    EXPECT_NE(save.output.find("[N" + shown + ".txt]"), std::string::npos) << save.output;
    EXPECT_NE(save.output.find("popis" + shown), std::string::npos) << save.output;

    // Neither output may contain the raw title sequence, the bell or the clear-screen sequence
    // anywhere.
    for (const std::string& output : {box.output, save.output}) {
        EXPECT_EQ(output.find("\x1b]0;"), std::string::npos);
        EXPECT_EQ(output.find("\x07"), std::string::npos);
        EXPECT_EQ(output.find("\x1b[2J"), std::string::npos);
    }
}

class TerminalFiles : public Terminal {
  protected:
    // Adds data/inner for the folder case and data/exist.txt holding "old" for the replace and
    // cancel cases.
    void SetUp() override {
        Terminal::SetUp();
        fs::create_directories(dir / "data" / "inner");
        WriteFileBytes(dir / "data" / "exist.txt", "old");
    }
    // A save dialog as Zelpull's, proposing ZPRAVA.txt in data/.
    TerminalSession StartSave() {
        return StartProbe({"save", "Soubor z ZELa uložit jako", (dir / "data").string(),
                           "ZPRAVA.txt", "txt", "0x8806", "textové soubory (*.txt)", "*.txt"});
    }
    TerminalSession StartOpen() {
        return StartProbe({"open", "Přenést do ZELa přes COM1", (dir / "data").string(), "", "txt",
                           "0x1004", "textové soubory (*.txt)", "*.txt"});
    }
    // Waits for the end and returns the path after the last "path "; otherwise "CANCEL" when the
    // probe printed "cancel", and "?" for anything else, so a failure shows which happened.
    std::string Chosen(TerminalSession& session) {
        EXPECT_TRUE(WaitForOutput(session, "probe-done")) << session.output;
        FinishTerminal(session);
        size_t at = session.output.rfind("path ");
        if (at != std::string::npos) {
            return After(session.output, "path ");
        }
        return session.output.find("cancel") != std::string::npos ? "CANCEL" : "?";
    }
};

TEST_F(TerminalFiles, EnterTakesTheProposedNameInTheFolder) {
    TerminalSession session = StartSave();
    // The proposed name stands in brackets in the prompt, and Enter takes it.
    ASSERT_TRUE(WaitForOutput(session, "[ZPRAVA.txt]: "));
    EXPECT_NE(session.output.find("Složka: " + (dir / "data").string()), std::string::npos);
    EXPECT_NE(session.output.find("Typ: textové soubory (*.txt)"), std::string::npos);
    TypeKeys(session, "\r");
    EXPECT_EQ(Chosen(session), (dir / "data" / "ZPRAVA.txt").string());
}

TEST_F(TerminalFiles, TypedNameGetsTheDefaultExtension) {
    TerminalSession session = StartSave();
    ASSERT_TRUE(WaitForOutput(session, "]: "));
    // A bare "dopis" gets the default extension "txt" and becomes data/dopis.txt.
    TypeKeys(session, "dopis\r");
    EXPECT_EQ(Chosen(session), (dir / "data" / "dopis.txt").string());
}

TEST_F(TerminalFiles, ReplacingAFileIsAskedAndEnterIsNo) {
    TerminalSession session = StartSave();
    ASSERT_TRUE(WaitForOutput(session, "]: "));
    TypeKeys(session, "exist\r");
    ASSERT_TRUE(WaitForOutput(session, "již existuje."));
    EXPECT_NE(session.output.find((dir / "data" / "exist.txt").string() +
                                  " již existuje.\r\nChcete jej nahradit?"),
              std::string::npos);
    TypeKeys(session, "\r");  // Enter is No: nothing is replaced by one key
    ASSERT_TRUE(WaitForOutput(session, "[exist.txt]: "));  // back, starting from that name
    // The size before the next key is taken, so the wait below matches only a new question and not
    // the first one already in the output.
    size_t asked = session.output.size();
    TypeKeys(session, "\r");
    ASSERT_TRUE(WaitForOutput(session, "nahradit?", 10000, asked));
    // "a" accepts the replacement, so the existing path is returned; the file is not written by
    // the probe.
    TypeKeys(session, "a");
    EXPECT_EQ(Chosen(session), (dir / "data" / "exist.txt").string());
}

TEST_F(TerminalFiles, FolderNameOpensTheFolder) {
    TerminalSession session = StartSave();
    ASSERT_TRUE(WaitForOutput(session, "]: "));
    // A typed folder name changes the folder, shown on a new "Složka:" line, and asks again there.
    TypeKeys(session, "inner\r");
    ASSERT_TRUE(WaitForOutput(session, "Složka: " + (dir / "data" / "inner").string()));
    TypeKeys(session, "a.txt\r");
    EXPECT_EQ(Chosen(session), (dir / "data" / "inner" / "a.txt").string());
}

TEST_F(TerminalFiles, OpenRefusesAMissingFile) {
    TerminalSession session = StartOpen();
    ASSERT_TRUE(WaitForOutput(session, "Název souboru: "));
    TypeKeys(session, "chybi\r");
    ASSERT_TRUE(WaitForOutput(session, "Soubor nebyl nalezen.")) << session.output;
    TypeKeys(session, "\r");
    // The refused name comes back with the extension added, as the prompt's proposal.
    ASSERT_TRUE(WaitForOutput(session, "[chybi.txt]: "));
    TypeKeys(session, "exist\r");
    EXPECT_EQ(Chosen(session), (dir / "data" / "exist.txt").string());
}

TEST_F(TerminalFiles, CtrlDAndCtrlCCancelTheDialog) {
    // Ctrl-D, Ctrl-C, and Ctrl-C after some typing must each cancel and leave the terminal
    // restored.
    for (const std::string key : {"\x04", "\x03", "abc\x03"}) {
        TerminalSession session = StartSave();
        ASSERT_TRUE(WaitForOutput(session, "]: "));
        TypeKeys(session, key);
        EXPECT_EQ(Chosen(session), "CANCEL");
        ExpectTerminalRestored(session);
    }
    // Ctrl-C in the replace question is No, and the dialog comes back.
    TerminalSession session = StartSave();
    ASSERT_TRUE(WaitForOutput(session, "]: "));
    TypeKeys(session, "exist.txt\r");
    ASSERT_TRUE(WaitForOutput(session, "nahradit?"));
    TypeKeys(session, "\x03");
    ASSERT_TRUE(WaitForOutput(session, "[exist.txt]: "));
    TypeKeys(session, "\x04");
    EXPECT_EQ(Chosen(session), "CANCEL");
    // Nothing replaced the file: it still holds "old".
    EXPECT_EQ(ReadFileBytes(dir / "data" / "exist.txt"), "old");
}

TEST_F(Terminal, DesktopModeWithoutZenityAsksOnTheTerminal) {
    std::vector<std::string> argv = {BinPath("zel_ui_probe"), "box", "1", "Z", "Pokračovat?"};
    // With DISPLAY set, gui mode is tried, but PATH=/nonexistent hides zenity, so the program
    // falls back to the terminal and says why; execvp also uses that PATH for argv[0] if it has no
    // slash.
    TerminalSession session = StartInTerminal(
        argv, {{"ZEL_UI", "gui"}, {"DISPLAY", ":99"}, {"PATH", "/nonexistent"}}, dir.string());
    ASSERT_TRUE(WaitForOutput(session, "(Enter: OK, Esc: Storno)"));
    EXPECT_NE(session.output.find("ZEL_UI=gui: zenity not found; asking on the terminal instead"),
              std::string::npos);
    // "s" gives answer 2 in the style 1 box.
    TypeKeys(session, "s");
    ASSERT_TRUE(WaitForOutput(session, "answer 2"));
    FinishTerminal(session);
}

class TerminalRun : public FlowTest {
  protected:
    // `columns` above 0 narrows the terminal first.
    TerminalSession StartZelpull(const std::vector<std::string>& arguments, const std::string& line,
                                 const std::string& mode, int columns = 0) {
        std::ofstream(dir / "win.ini") << "[ZEL]\n" << settings;
        std::vector<std::string> argv = {BinPath("zelpull")};
        if (columns > 0) {
            // When narrowing, sh sets the width with stty and then execs, so the session's pid
            // becomes zelpull's own, which the signal and exit-code checks rely on.
            argv.insert(
                argv.begin(),
                {"sh", "-c", "stty cols " + std::to_string(columns) + "; exec \"$0\" \"$@\""});
        }
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::map<std::string, std::string> env = environment;
        env["ZEL_UI"] = mode;
        env["ZEL_INI"] = (dir / "win.ini").string();
        env["ZEL_ANSWERS"] = (dir / "answers.txt").string();
        env["LANG"] = "C.UTF-8";
        // An empty line leaves ZEL_COM1 out of the added variables, so the port comes from
        // win.ini.
        if (!line.empty()) {
            env["ZEL_COM1"] = line;
        }
        // The answers file is emptied before each start.
        WriteFileBytes(dir / "answers.txt", "");
        return StartInTerminal(argv, env, dir.string(), user);
    }
};

TEST_F(TerminalRun, TransferShowsAProgressLineThatIsGoneBeforeTheBox) {
    std::string data = PatternBytes(3000, 3);
    WriteFileBytes(dir / "device.txt", data);
    Emulator sim = StartEmulator({"--pace", "send", "device.txt"});
    TerminalSession session = StartZelpull({"got.txt"}, sim.line, "tty");
    ASSERT_TRUE(WaitForOutput(session, "Soubor byl úspěšně přijat!"));
    TypeKeys(session, "\r");
    EXPECT_EQ(FinishTerminal(session), 0);
    FinishEmulator(sim);
    EXPECT_EQ(ReadFileBytes(dir / "got.txt"), data);

    const std::string& out = session.output;
    // The first drawing comes after the first 128-byte block, at the start of a carriage return.
    size_t first = out.find("\rPřenos: 128 B, bloky: 1, ");
    ASSERT_NE(first, std::string::npos) << out;
    size_t last = out.rfind("\rPřenos: ");
    EXPECT_GT(last, first) << "the line is redrawn as blocks come";
    // The last drawing must still carry the rate and the time field.
    EXPECT_NE(out.find(" B/s, 0:0", last), std::string::npos);
    // Blanks over the line, back to its start, and only then the box.
    size_t lineEnd = out.find('\r', last + 1);
    ASSERT_NE(lineEnd, std::string::npos);
    size_t box = out.find("Soubor byl úspěšně přijat!");
    std::string between = out.substr(lineEnd, box - lineEnd);
    EXPECT_NE(between.find("\r" + std::string(20, ' ')), std::string::npos) << between;
    EXPECT_EQ(between.find("Přenos"), std::string::npos);
}

// The status line's texts as they were drawn: each piece after a carriage return.
std::vector<std::string> DrawnLines(const std::string& output) {
    // Each drawing runs from "\rPřenos: " to the next \r or \n, without its leading \r. Example:
    // "\rPřenos: 1 B\rPřenos: 2 B\r\n" gives "Přenos: 1 B" and "Přenos: 2 B"; a drawing with
    // nothing after it takes the rest of the output.
    std::vector<std::string> lines;
    size_t at = 0;
    while ((at = output.find("\rPřenos: ", at)) != std::string::npos) {
        size_t end = output.find_first_of("\r\n", at + 1);
        lines.push_back(output.substr(at + 1, end == std::string::npos ? end : end - at - 1));
        at = end == std::string::npos ? output.size() : end;
    }
    return lines;
}

TEST_F(TerminalRun, CompleteBackupShowsOneLineOverAllFourParts) {
    // Parts of 2 KiB at the line's speed: each lasts long enough to be drawn.
    std::vector<std::string> parts;
    // Four 2048-byte parts named device.ze0 to device.ze3, each with its own pattern seed, so a
    // mixed-up part would show.
    for (int part = 0; part < 4; ++part) {
        std::string name = "device.ze" + std::to_string(part);
        WriteFileBytes(dir / name, PatternBytes(2048, part));
        parts.push_back(name);
    }
    std::vector<std::string> arguments = {"--pace", "send"};
    arguments.insert(arguments.end(), parts.begin(), parts.end());
    Emulator sim = StartEmulator(arguments);
    // With /b and zaloha.ze0 as the target, the fourth part lands in zaloha.ze3.
    TerminalSession session = StartZelpull({"/b", "zaloha.ze0"}, sim.line, "tty");
    ASSERT_TRUE(WaitForOutput(session, "úspěšně", 30000)) << session.output;
    TypeKeys(session, "\r");
    FinishTerminal(session);
    FinishEmulator(sim);
    EXPECT_EQ(ReadFileBytes(dir / "zaloha.ze3"), PatternBytes(2048, 3));

    std::vector<std::string> lines = DrawnLines(session.output);
    ASSERT_FALSE(lines.empty()) << session.output;
    EXPECT_EQ(lines.front().rfind("Přenos: část 1 ze 4, 0 % (", 0), 0u) << lines.front();
    // Later parts go on counting the whole backup's bytes (the parts' slots, 1 MiB in all).
    bool laterPart = false;
    for (const std::string& text : lines) {
        EXPECT_NE(text.find(" z 1,0 MB), bloky: "), std::string::npos) << text;
        for (int part = 2; part <= 4; ++part) {
            std::string partText = "část " + std::to_string(part) + " ze 4, ";
            if (text.find(partText) != std::string::npos) {
                laterPart = true;
                // The number after "(" is parsed, and a following " kB " multiplies it by 1024; in
                // part 3 at least 2048 * 2 = 4096 bytes must be counted, so "(4 kB " passes and
                // "(3 kB " fails.
                size_t open = text.find('(');
                size_t digits = 0;
                uint64_t shown = std::stoull(text.substr(open + 1), &digits);
                bool kilo = text.compare(open + 1 + digits, 4, " kB ") == 0;
                EXPECT_GE(kilo ? shown * 1024 : shown, 2048u * (part - 1)) << text;
            }
        }
    }
    EXPECT_TRUE(laterPart) << session.output;
}

TEST_F(TerminalRun, WaitForTheDeviceCountsDown) {
    // Hint=0 skips the instruction box, so the wait starts at once; the read timeout constant is
    // 1000.
    settings = "Hint=0\nReadTotalTimeoutConstant_In=1000\n";
    WriteFileBytes(dir / "device.txt", PatternBytes(300, 5));
    // The device answers the first request only after 3.5 s.
    Emulator sim = StartEmulator({"--fault", "late:0=3500", "send", "device.txt"});
    TerminalSession session = StartZelpull({"got.txt"}, sim.line, "tty");
    ASSERT_TRUE(WaitForOutput(session, "Soubor byl úspěšně přijat!", 20000)) << session.output;
    TypeKeys(session, "\r");
    FinishTerminal(session);
    FinishEmulator(sim);
    EXPECT_EQ(ReadFileBytes(dir / "got.txt"), PatternBytes(300, 5));
    // Eleven passes of a second at most; a second in, about ten are left, and it counts down.
    const std::string& out = session.output;
    size_t first = out.find("\rPřenos: 0 B, čekám na ZEL, nejdéle ještě 10 s");
    ASSERT_NE(first, std::string::npos) << out;
    // The text "8 s" need only come after "10 s", so a missed "9 s" drawing does not fail the
    // test.
    EXPECT_NE(out.find("\rPřenos: 0 B, čekám na ZEL, nejdéle ještě 8 s", first), std::string::npos)
        << out;
    // Once the device answers, the line shows the transfer again.
    EXPECT_NE(out.find("\rPřenos: 128 B, bloky: 1, ", first), std::string::npos) << out;
}

TEST_F(TerminalRun, LineErrorsAreToldAtTheEndOfTheTransferAndWithTheBoxes) {
    settings += "Debug=1\n";
    environment["ZEL_LINE_ERRORS"] = "frame@300";  // in the third frame
    WriteFileBytes(dir / "device.txt", PatternBytes(600, 4));
    Emulator sim = StartEmulator({"send", "device.txt"});
    TerminalSession session = StartZelpull({"got.txt"}, sim.line, "tty");
    ASSERT_TRUE(WaitForOutput(session, "Soubor byl úspěšně přijat!")) << session.output;
    TypeKeys(session, "\r");
    // Two boxes follow each other, each closed by Enter.
    ASSERT_TRUE(WaitForOutput(session, "Přenosová rychlost")) << session.output;
    TypeKeys(session, "\r");
    EXPECT_EQ(FinishTerminal(session), 0);
    FinishEmulator(sim);
    EXPECT_EQ(ReadFileBytes(dir / "got.txt"), PatternBytes(600, 4));
    // Words as they stand, whatever the wrapping.
    std::string out;
    // Dropping \r and turning \n into a space joins a wrapped "chyby\r\n(rámcová" back into "chyby
    // (rámcová".
    for (char c : session.output) {
        if (c != '\r') {
            out += c == '\n' ? ' ' : c;
        }
    }
    const std::string repeats = "Bloků opakovaných kvůli chybě linky: 1 (rámcová chyba).";
    size_t closing = out.find(repeats);
    size_t advice = out.find(
        "Linka během přenosu hlásila chyby (rámcová chyba); poškozené "
        "bloky přišly znovu a data jsou celá.");
    size_t success = out.find("Soubor byl úspěšně přijat!");
    size_t report = out.find("Přenosová rychlost");
    ASSERT_NE(closing, std::string::npos) << out;
    ASSERT_NE(advice, std::string::npos) << out;
    // The closing line, then the advice with the success box, then the count with the report.
    EXPECT_LT(closing, advice);
    EXPECT_LT(advice, success);
    // The repeat count is searched for again only after the success box, so this finds its second
    // showing, which must come before the report.
    size_t reportNote = out.find(repeats, success);
    EXPECT_NE(reportNote, std::string::npos) << out;
    EXPECT_LT(reportNote, report);
    EXPECT_NE(out.find(", počet opakování bloku 1.", report), std::string::npos) << out;
}

TEST_F(TerminalRun, LineErrorsAreToldWhenTheSaveDialogSavedWithoutABox) {
    // Hint=1 with no target argument brings the instruction box and then the save dialog.
    settings = "Hint=1\nReadTotalTimeoutConstant_In=150\n";
    environment["ZEL_LINE_ERRORS"] = "parity@10";  // in the first frame
    WriteFileBytes(dir / "device.txt", PatternBytes(300, 6));
    // --name ZPRAVA makes the device send a name, which the dialog proposes as ZPRAVA.txt.
    Emulator sim = StartEmulator({"--wait", "20", "--name", "ZPRAVA", "send", "device.txt"});
    TerminalSession session = StartZelpull({}, sim.line, "tty");
    ASSERT_TRUE(WaitForOutput(session, "(Enter: ")) << session.output;
    TypeKeys(session, "\r");  // the instruction box
    ASSERT_TRUE(WaitForOutput(session, "[ZPRAVA.txt]: ")) << session.output;
    // The wait below starts from here, so the advice must come after the dialog was answered.
    size_t dialog = session.output.size();
    TypeKeys(session, "\r");
    ASSERT_TRUE(WaitForOutput(session,
                              "Linka během přenosu hlásila chyby (chyba parity); poškozené "
                              "bloky přišly znovu a data jsou celá.",
                              10000, dialog))
        << session.output;
    EXPECT_EQ(FinishTerminal(session), 0);
    FinishEmulator(sim);
    EXPECT_EQ(ReadFileBytes(dir / "ZPRAVA.txt"), PatternBytes(300, 6));
}

TEST_F(TerminalRun, CtrlCEndsTheLineWithAWordThatTheRunWasInterrupted) {
    // 20000 paced bytes keep the transfer running when Ctrl-C comes.
    WriteFileBytes(dir / "device.txt", PatternBytes(20000, 6));
    Emulator sim = StartEmulator({"--pace", "send", "device.txt"});
    TerminalSession session = StartZelpull({"got.txt"}, sim.line, "tty");
    ASSERT_TRUE(WaitForOutput(session, "\rPřenos: ")) << session.output;
    TypeKeys(session, "\x03");
    // 130 is 128 plus SIGINT's number 2.
    EXPECT_EQ(FinishTerminal(session), 130);
    FinishEmulator(sim);
    const std::string& out = session.output;
    size_t lastLine = out.rfind("\rPřenos: ");
    ASSERT_NE(lastLine, std::string::npos);
    // The line stays as it was (the terminal echoes the ^C after it), and the word follows
    // on a line of its own.
    size_t figures = out.find("B/s, 0:0", lastLine);
    ASSERT_NE(figures, std::string::npos) << out;
    // figures + 9 skips "B/s, 0:0" (8 bytes) and one more, so the last digit of the time field is
    // skipped too.
    std::string end = out.substr(figures + 9);
    EXPECT_TRUE(end == "\r\nPřerušeno.\r\n" || end == "^C\r\nPřerušeno.\r\n") << out;
    // Neither the target nor its partial file may be left behind.
    EXPECT_FALSE(fs::exists(dir / "got.txt"));
    EXPECT_FALSE(fs::exists(dir / ".got.txt.zelpart"));
}

// A signal while a question waits on the terminal ends the run at once, and what the run made
// goes with it: the received data waiting in the temporary file for a name, or beside the target.
TEST_F(TerminalRun, SignalAtAQuestionRemovesWhatTheRunMade) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> faults;
        const char* question;
        int signal;
    };
    const Case cases[] = {
        {"SIGTERM at the save dialog", {}, {}, "uložit jako", SIGTERM},
        {"SIGHUP at the save dialog", {}, {}, "uložit jako", SIGHUP},
        {"SIGTERM at the incomplete text's question",
         {"dopis.txt"},
         {"--fault", "silence:1"},
         "Chcete neúplný soubor uložit?",
         SIGTERM},
    };
    // The run's temporary folder for this uid must be empty after each case.
    fs::path temporary = dir / "tmp" / ("zel-" + std::to_string(getuid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(dir / "device.txt", PatternBytes(3000, 6));
        std::vector<std::string> simArguments = c.faults;
        // --no-name makes the device send no name, so the save dialog asks; in the third case
        // silence:1 leaves the text incomplete.
        simArguments.insert(simArguments.end(), {"--no-name", "send", "device.txt"});
        Emulator sim = StartEmulator(simArguments);
        TerminalSession session = StartZelpull(c.arguments, sim.line, "tty");
        ASSERT_TRUE(WaitForOutput(session, c.question)) << session.output;
        // The signal goes straight to zelpull, since no sh wraps it without a column count.
        kill(session.pid, c.signal);
        // The program must exit normally with 128 + signal, for example 143 for SIGTERM's 15;
        // death by the signal would give -1 from FinishTerminal.
        EXPECT_EQ(FinishTerminal(session), 128 + c.signal) << session.output;
        FinishEmulator(sim);
        EXPECT_TRUE(fs::is_empty(temporary));
        EXPECT_FALSE(fs::exists(dir / ".dopis.txt.zelpart"));
        EXPECT_FALSE(fs::exists(dir / "dopis.txt"));
    }
}

TEST_F(TerminalRun, LineIsCutToTheWidthOfANarrowTerminal) {
    WriteFileBytes(dir / "device.txt", PatternBytes(3000, 7));
    Emulator sim = StartEmulator({"--pace", "send", "device.txt"});
    // A 30-column terminal.
    TerminalSession session = StartZelpull({"got.txt"}, sim.line, "tty", 30);
    ASSERT_TRUE(WaitForOutput(session, "Soubor byl úspěšně přijat!")) << session.output;
    TypeKeys(session, "\r");
    FinishTerminal(session);
    FinishEmulator(sim);
    std::vector<std::string> lines = DrawnLines(session.output);
    ASSERT_GT(lines.size(), 1u) << session.output;
    for (const std::string& text : lines) {
        size_t characters = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "Přenos" is 7
        // bytes but 6 characters.
        for (unsigned char c : text) {
            characters += (c & 0xC0) != 0x80 ? 1 : 0;
        }
        // At most 29 characters, one less than the width.
        EXPECT_LE(characters, 29u) << text;
    }
    EXPECT_EQ(lines.front().rfind("Přenos: 128 B, bloky: 1, ", 0), 0u) << lines.front();
    // Every update redraws the one line: no line feed from the first drawing to the last.
    size_t first = session.output.find("\rPřenos: ");
    size_t last = session.output.rfind("\rPřenos: ");
    // Between the first and the last drawing there must be no line feed at all.
    EXPECT_EQ(session.output.substr(first, last - first).find('\n'), std::string::npos);
}

TEST_F(TerminalRun, ScriptModeShowsNoProgressEvenOnATerminal) {
    WriteFileBytes(dir / "device.txt", PatternBytes(1000, 4));
    Emulator sim = StartEmulator({"send", "device.txt"});
    // Script mode needs no key: the run ends alone with nothing written to the terminal.
    TerminalSession session = StartZelpull({"got.txt"}, sim.line, "script");
    EXPECT_EQ(FinishTerminal(session), 0);
    FinishEmulator(sim);
    EXPECT_EQ(session.output, "");
}

// A missing device: what is plugged in instead, and how to choose it, never the missing one.
TEST_F(TerminalRun, RefusedPortIsExplainedOnTheTerminal) {
    struct Case {
        std::string settings;
        std::string device;
        bool adapter;  // an adapter is plugged in
        std::string expected;
    };
    std::string missing = (dir / "missing").string();
    std::string ini = (dir / "win.ini").string();
    // The expected texts name the adapter by its by-id path with dir/ttyUSB4 in parentheses.
    std::string adapter = (dir / "dev" / "serial" / "by-id" / "usb-ZEL_A1-if00-port0").string();
    std::string target = (dir / "ttyUSB4").string();
    const std::string none =
        "Není připojen žádný sériový adaptér: připojte kabel ZELa a spusťte program znovu.";
    const Case cases[] = {
        {"Hint=0\n", missing, false,
         "COM1 je zařízení " + missing + " (podle proměnné ZEL_COM1), to ale v počítači není. " +
             none},
        {"Hint=0\n", missing, true,
         "COM1 je zařízení " + missing +
             " (podle proměnné ZEL_COM1), to ale v počítači není. Připojené sériové adaptéry: " +
             adapter + " (" + target +
             "). Proměnná ZEL_COM1 má přednost: nastavte ji na zařízení, ke kterému je připojen "
             "ZEL, např. ZEL_COM1=" +
             adapter + "."},
        {"Hint=0\n[Ports]\nCOM1=" + missing + "\n", "", false,
         "COM1 je zařízení " + missing + " (podle [Ports] v " + ini +
             "), to ale v počítači není. " + none},
        {"Hint=0\nPort=0\n", "", false, "Port COM0 nemá přiřazené zařízení. " + none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The device folder is cleared every case, so an adapter is present only where the case
        // says so.
        fs::remove_all(dir / "dev");
        if (c.adapter) {
            WriteFileBytes(target, "");
            MakeDeviceFolder(dir / "dev", {"serial/by-id/usb-ZEL_A1-if00-port0", "ttyUSB0"},
                             target);
        }
        // StartZelpull writes these settings; the two cases with an empty device take the port
        // from [Ports] or Port=0.
        settings = c.settings;
        TerminalSession session = StartZelpull({"got.txt"}, c.device, "tty");
        ASSERT_TRUE(WaitForOutput(session, "CHYBA! Nelze otevřít sériový port"));
        TypeKeys(session, "\r");
        EXPECT_EQ(FinishTerminal(session), 0);
        EXPECT_NE(session.output.find(c.expected), std::string::npos) << session.output;
        // The explanation must come before the "CHYBA!" box.
        EXPECT_LT(session.output.find(c.expected), session.output.find("CHYBA!"));
    }
}

TEST_F(TerminalRun, ExplanationStandsInTheBoxWhenStandardErrorIsALog) {
    std::ofstream(dir / "win.ini") << "[ZEL]\nHint=0\n";
    std::string missing = (dir / "missing").string();
    // Standard error goes to log.txt, so the explanation must appear inside the box on the
    // terminal and in full in the log.
    std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" 2>log.txt", BinPath("zelpull"),
                                     "got.txt"};
    TerminalSession session = StartInTerminal(argv,
                                              {{"ZEL_UI", "tty"},
                                               {"ZEL_INI", (dir / "win.ini").string()},
                                               {"ZEL_COM1", missing},
                                               {"ZEL_DEVICES", (dir / "dev").string()},
                                               {"LANG", "C.UTF-8"}},
                                              dir.string());
    ASSERT_TRUE(WaitForOutput(session, "[Enter] OK")) << session.output;
    TypeKeys(session, "\r");
    EXPECT_EQ(FinishTerminal(session), 0);
    std::string explanation =
        "COM1 je zařízení " + missing + " (podle proměnné ZEL_COM1), to ale v počítači není.";
    size_t box = session.output.find("CHYBA! Nelze otevřít sériový port COM1!");
    ASSERT_NE(box, std::string::npos) << session.output;
    EXPECT_NE(session.output.find("――――", box), std::string::npos) << session.output;
    // Wrapped to the terminal's width.
    EXPECT_NE(session.output.find("COM1 je zařízení " + missing, box), std::string::npos)
        << session.output;
    // Only short pieces are checked after the box, since wrapping may split the sentence.
    EXPECT_NE(session.output.find("ZEL_COM1),", box), std::string::npos) << session.output;
    EXPECT_NE(ReadFileBytes(dir / "log.txt").find(explanation), std::string::npos);
}

TEST_F(TerminalRun, PortHeldElsewhereIsExplainedAsBusy) {
    WriteFileBytes(dir / "device.txt", "abc");
    Emulator sim = StartEmulator({"--wait", "3", "send", "device.txt"});
    // Opening the line first makes zelpull find it busy; the holder is closed only after the run.
    int holder = HoldLine(sim.line);
    ASSERT_GE(holder, 0);
    TerminalSession session = StartZelpull({"got.txt"}, sim.line, "tty");
    ASSERT_TRUE(WaitForOutput(session, "CHYBA!"));
    TypeKeys(session, "\r");
    FinishTerminal(session);
    close(holder);
    EXPECT_NE(session.output.find("COM1 je zařízení " + sim.line +
                                  " (podle proměnné ZEL_COM1): je obsazené, drží je otevřené "
                                  "jiný program."),
              std::string::npos)
        << session.output;
}

// The advice must give access: joining a group only where that group may open the device and
// is not root's; otherwise a udev rule. As root the program runs as nobody, whom root's and
// dialout's devices refuse.
TEST_F(TerminalRun, ForbiddenDeviceIsExplainedWithAdviceThatGivesAccess) {
    struct Case {
        const char* name;
        fs::perms perms;
        const char* group;  // given to the device when the tests run as root
        std::string expected;
    };
    const Case cases[] = {
        {"owner-only", fs::perms::owner_read | fs::perms::owner_write, "root",
         "; přístup dá pravidlo udev, např. řádek KERNEL==\"owner-only\", GROUP=\"dialout\", "
         "MODE=\"0660\" v souboru /etc/udev/rules.d/50-zel.rules"},
        {"group-shared",
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
             fs::perms::group_write,
         "dialout",
         "přístup odepřen; přidejte se do skupiny dialout (sudo usermod -aG dialout $USER"},
    };
    // As root, the run uses uid 65534 and the device is given to each case's group; otherwise
    // `user` 0 means no switch.
    bool root = geteuid() == 0;
    user = root ? 65534 : 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const group* wanted = getgrnam(c.group);
        // Without root, only the "root"-group case runs, and its permissions become none, so even
        // the owner cannot open the device.
        if (!root && std::string(c.group) != "root") {
            continue;  // only root can give a device to another group
        }
        ASSERT_TRUE(!root || wanted != nullptr) << c.group;
        WriteFileBytes(dir / c.name, "");
        fs::permissions(dir / c.name, root ? c.perms : fs::perms::none);
        if (root) {
            // Owner root, group as the case names.
            ASSERT_EQ(chown((dir / c.name).c_str(), 0, wanted->gr_gid), 0);
        }
        TerminalSession session = StartZelpull({"got.txt"}, (dir / c.name).string(), "tty");
        ASSERT_TRUE(WaitForOutput(session, "CHYBA!"));
        TypeKeys(session, "\r");
        FinishTerminal(session);
        EXPECT_NE(session.output.find(c.expected), std::string::npos) << session.output;
        // No advice may ever tell the person to join group root.
        EXPECT_EQ(session.output.find("do skupiny root"), std::string::npos) << session.output;
    }
}

TEST_F(TerminalRun, HelpIsPrintedAndNothingElseHappens) {
    TerminalSession session = StartZelpull({"--help"}, "", "tty");
    EXPECT_EQ(FinishTerminal(session), 0);
    // The output must start with the usage line, and no error box may follow.
    EXPECT_EQ(session.output.rfind("Použití: zelpull [/f | /b] [SOUBOR]\r\n", 0), 0u)
        << session.output;
    EXPECT_NE(session.output.find("Příručka: man zelpull, průvodce /"), std::string::npos);
    EXPECT_EQ(session.output.find("CHYBA"), std::string::npos);
}

class PortFinder : public TerminalRun {
  protected:
    // Starts the emulator, builds a device folder with a stable by-id link and ttyUSB0 for the
    // emulator's line, and writes settings whose [Ports] COM1 names a missing device; the "; mine"
    // comment line checks that rewriting keeps the rest of the file.
    void SetUp() override {
        TerminalRun::SetUp();
        WriteFileBytes(dir / "device.txt", "z přístroje");
        sim = StartEmulator({"send", "device.txt"});
        byId = (dir / "dev" / "serial" / "by-id" / "usb-ZEL_Adapter_A1-if00-port0").string();
        MakeDeviceFolder(dir / "dev", {"serial/by-id/usb-ZEL_Adapter_A1-if00-port0", "ttyUSB0"},
                         sim.line);
        environment["ZEL_DEVICES"] = (dir / "dev").string();
        missing = (dir / "gone").string();
        settings =
            "Hint=0\nReadTotalTimeoutConstant_In=150\n; mine\n[Ports]\nCOM1=" + missing + "\n";
    }
    std::string Settings() { return ReadFileBytes(dir / "win.ini"); }
    Emulator sim;
    std::string byId;
    std::string missing;
};

TEST_F(PortFinder, MissingDeviceOffersThoseThereAndKeepsTheChoice) {
    TerminalSession session = StartZelpull({"got.txt"}, "", "tty");
    ASSERT_TRUE(WaitForOutput(session, "Číslo [1]"));
    const std::string& out = session.output;
    EXPECT_NE(out.find("Port COM1 je podle [Ports] zařízení\r\n" + missing +
                       ",\r\nto ale v počítači není."),
              std::string::npos)
        << out;
    // The adapter once, under its stable name, not also as the ttyUSB0 its link leads to.
    EXPECT_NE(out.find("  1  " + byId + "  (" + sim.line + ")"), std::string::npos) << out;
    EXPECT_EQ(out.find("  2  "), std::string::npos) << out;
    // "7" names no row, so the chooser asks again; out.size() is taken before the wait, so only a
    // new "Číslo [1]" matches.
    TypeKeys(session, "7\r");  // no such row: asked again
    ASSERT_TRUE(WaitForOutput(session, "Číslo [1]", 10000, out.size()));
    // Enter takes the default row 1.
    TypeKeys(session, "\r");
    ASSERT_TRUE(WaitForOutput(session, "Soubor byl úspěšně přijat!")) << session.output;
    TypeKeys(session, "\r");
    EXPECT_EQ(FinishTerminal(session), 0);
    FinishEmulator(sim);
    EXPECT_EQ(ReadFileBytes(dir / "got.txt"), "z přístroje");
    // Only COM1's value changes, to the by-id path; the other lines and the comment stay in order.
    EXPECT_EQ(Settings(), "[ZEL]\nHint=0\nReadTotalTimeoutConstant_In=150\n; mine\n[Ports]\nCOM1=" +
                              byId + "\n");
    EXPECT_NE(session.output.find("zelpull: COM1=" + byId + " zapsáno do [Ports] v " +
                                  (dir / "win.ini").string()),
              std::string::npos);
    // The chosen device opened: the missing one is not explained, on the terminal or below a box.
    EXPECT_EQ(session.output.find(", to ale v počítači není."), std::string::npos)
        << session.output;
}

TEST_F(PortFinder, CancelGivesThePortsMessageAndChangesNothing) {
    for (const std::string key : {"\x04", "\x03"}) {
        TerminalSession session = StartZelpull({"got.txt"}, "", "tty");
        ASSERT_TRUE(WaitForOutput(session, "Číslo [1]"));
        TypeKeys(session, key);
        ASSERT_TRUE(WaitForOutput(session, "CHYBA! Nelze otevřít sériový port COM1!"));
        TypeKeys(session, "\r");
        EXPECT_EQ(FinishTerminal(session), 0);
        // The file is still exactly what StartZelpull wrote.
        EXPECT_EQ(Settings(), "[ZEL]\n" + settings);
    }
}

TEST_F(PortFinder, NobodyIsAskedInScriptModeNorForThePortsOwnVariable) {
    TerminalSession session = StartZelpull({"got.txt"}, "", "script");
    EXPECT_EQ(FinishTerminal(session), 0);
    // Only the explanation that every mode writes to standard error: no list, no question.
    EXPECT_EQ(session.output.rfind("COM1 je zařízení ", 0), 0u) << session.output;
    EXPECT_EQ(session.output.find("Číslo"), std::string::npos) << session.output;
    // ZEL_COM1 is the person's own to mend: told, not asked.
    session = StartZelpull({"got.txt"}, missing, "tty");
    ASSERT_TRUE(WaitForOutput(session, "CHYBA! Nelze otevřít sériový port COM1!"));
    TypeKeys(session, "\r");
    EXPECT_EQ(FinishTerminal(session), 0);
    EXPECT_EQ(session.output.find("Číslo"), std::string::npos);
    EXPECT_EQ(Settings(), "[ZEL]\n" + settings);
}

// The port opens but nothing comes: the "no data" box names the port and device listened on.
// With adapters besides it, they are named and, where a person is and the port is not the
// person's own variable, offered after the box; the transfer may then be tried again on the
// one chosen at once, with a new instruction box. With no other adapter, what to check.
TEST_F(PortFinder, SilentPortNamesTheOtherAdaptersAndTriesAgainOnTheOneChosen) {
    std::string spare;
    // A spare pseudo-terminal's device opens but sends nothing.
    int master = OpenSpareTerminal(spare);
    ASSERT_GE(master, 0);
    fs::create_symlink(spare, dir / "dev" / "ttyUSB1");  // the port used is no other adapter
    std::string ini = (dir / "win.ini").string();
    settings = "Hint=0\nReadTotalTimeoutConstant_In=150\n[Ports]\nCOM1=" + spare + "\n";
    // The other adapters as the box should list them: the by-id path with the emulator's line in
    // parentheses.
    std::string others = "Možná je ZEL připojen k jinému: připojené sériové adaptéry: " + byId +
                         " (" + sim.line + "). ";
    TerminalSession session = StartZelpull({"got.txt"}, "", "tty");
    ASSERT_TRUE(WaitForOutput(session, "nepřišla žádná data!", 30000)) << session.output;
    std::string told = "Z portu COM1 nepřišlo nic; COM1 je zařízení " + spare +
                       " (podle [Ports] v " + ini + "). " + others +
                       "Po tomto hlášení můžete jeden vybrat.";
    EXPECT_NE(session.output.find(told), std::string::npos) << session.output;
    // The chooser that follows writes the settings: they are not described beside it.
    EXPECT_EQ(session.output.find("zapište do oddílu [Ports]"), std::string::npos);
    // The chooser must not show before the box is closed.
    EXPECT_EQ(session.output.find("Číslo"), std::string::npos) << session.output;
    TypeKeys(session, "\r");
    ASSERT_TRUE(WaitForOutput(session, "Číslo [1]")) << session.output;
    EXPECT_NE(session.output.find("Z portu COM1 (zařízení\r\n" + spare + ")\r\nnepřišlo nic."),
              std::string::npos)
        << session.output;
    // Only the one other adapter is offered.
    EXPECT_EQ(session.output.find("  2  "), std::string::npos) << session.output;
    TypeKeys(session, "\r");
    ASSERT_TRUE(WaitForOutput(session, "Zkusit přenos hned znovu přes port COM1"))
        << session.output;
    // Choosing wrote the by-id path into [Ports] before the retry question.
    EXPECT_EQ(Settings(),
              "[ZEL]\nHint=0\nReadTotalTimeoutConstant_In=150\n[Ports]\nCOM1=" + byId + "\n");
    size_t asked = session.output.size();
    // "a" says yes to trying again at once.
    TypeKeys(session, "a");
    // A new instruction box although Hint=0: the ZEL's transfer must be started again.
    ASSERT_TRUE(WaitForOutput(session, "Na ZELu zvolte", 10000, asked)) << session.output;
    TypeKeys(session, "\r");
    ASSERT_TRUE(WaitForOutput(session, "Soubor byl úspěšně přijat!", 30000)) << session.output;
    TypeKeys(session, "\r");
    EXPECT_EQ(FinishTerminal(session), 0);
    FinishEmulator(sim);
    EXPECT_EQ(ReadFileBytes(dir / "got.txt"), "z přístroje");

    // ZEL_COM1 is the person's own: told how to mend it, not asked. Zelpush the same.
    std::ofstream(dir / "dopis.txt") << "abc";
    std::vector<std::string> argv = {BinPath("zelpush"), "dopis.txt"};
    std::map<std::string, std::string> env = environment;
    // map::insert keeps any value already in `environment` for these keys.
    env.insert({{"ZEL_UI", "tty"}, {"ZEL_INI", ini}, {"ZEL_COM1", spare}, {"LANG", "C.UTF-8"}});
    session = StartInTerminal(argv, env, dir.string());
    ASSERT_TRUE(WaitForOutput(session, "nebyla přenesena žádná data!", 30000)) << session.output;
    EXPECT_NE(session.output.find("Z portu COM1 nepřišlo nic; COM1 je zařízení " + spare +
                                  " (podle proměnné ZEL_COM1). Možná je ZEL připojen k jinému: "
                                  "připojené sériové adaptéry: " +
                                  byId + " (" + sim.line + "). Proměnná ZEL_COM1 má přednost"),
              std::string::npos)
        << session.output;
    TypeKeys(session, "\r");
    EXPECT_EQ(FinishTerminal(session), 0);
    EXPECT_EQ(session.output.find("Číslo"), std::string::npos) << session.output;
    // The spare terminal stays open to the end, so the silent device exists for both runs.
    close(master);
}

// The commonest first run: the port opens (a serial port with nothing on it) and no adapter
// is plugged in. The box's explanation and standard error name the port and device listened
// on and what to check; nothing is offered.
TEST_F(PortFinder, SilentPortWithNoOtherAdapterSaysWhatToCheck) {
    std::string spare;
    int master = OpenSpareTerminal(spare);
    ASSERT_GE(master, 0);
    // Only ttyUSB1, pointing at the silent port itself, is in the device folder, so no other
    // adapter is listed.
    fs::remove_all(dir / "dev");
    MakeDeviceFolder(dir / "dev", {"ttyUSB1"}, spare);
    settings = "Hint=0\nReadTotalTimeoutConstant_In=150\n";
    std::string ini = (dir / "win.ini").string();
    std::string told =
        "Z portu COM1 nepřišlo nic; COM1 je zařízení " + spare +
        " (podle proměnné ZEL_COM1). Zkontrolujte, že je kabel ZELa zapojený do ZELa i do "
        "počítače (a převodník USB, je-li použit, připojený), že jste v ZELu spustili přenos a "
        "že ZEL i program mají nastavenou stejnou rychlost (program: 57600 Bd, řádek Bios= v "
        "oddílu [ZEL] souboru " +
        ini + ").";
    // Standard error goes to log.txt, where the whole explanation must stand.
    std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" 2>log.txt", BinPath("zelpull"),
                                     "got.txt"};
    std::map<std::string, std::string> env = environment;
    env.insert({{"ZEL_UI", "tty"}, {"ZEL_INI", ini}, {"ZEL_COM1", spare}, {"LANG", "C.UTF-8"}});
    // StartZelpull is not used here, so win.ini is written directly.
    std::ofstream(ini) << "[ZEL]\n" << settings;
    TerminalSession session = StartInTerminal(argv, env, dir.string());
    ASSERT_TRUE(WaitForOutput(session, "[Enter] OK", 30000)) << session.output;
    TypeKeys(session, "\r");
    EXPECT_EQ(FinishTerminal(session), 0);
    size_t box = session.output.find("nepřišla žádná data!");
    ASSERT_NE(box, std::string::npos) << session.output;
    // Below the box, wrapped to the terminal's width; whole on standard error.
    EXPECT_NE(session.output.find("Zkontrolujte, že je kabel ZELa", box), std::string::npos)
        << session.output;
    EXPECT_NE(session.output.find("57600 Bd", box), std::string::npos) << session.output;
    EXPECT_EQ(session.output.find("Číslo"), std::string::npos) << session.output;
    EXPECT_NE(ReadFileBytes(dir / "log.txt").find(told), std::string::npos)
        << ReadFileBytes(dir / "log.txt");
    close(master);
}

}  // namespace
