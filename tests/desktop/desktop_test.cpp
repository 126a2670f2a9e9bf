// Desktop mode: what zenity is asked to show for each box and dialog (with a stand-in zenity
// that records its arguments, so it runs everywhere), how the mode is chosen, and the real
// dialogs answered with keys and the mouse in an X server of their own (skipped where Xvfb,
// xdotool, zenity or ImageMagick's import are missing). Each real dialog leaves a screenshot
// in build/artifacts/desktop.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <tuple>

#include "child_process.h"
#include "harness.h"
#include "needed_tool.h"
#include "progress.h"

namespace {

// In a forked child: becomes `program` (the probe unless named) with `arguments`.
[[noreturn]] void ExecProbe(const std::vector<std::string>& arguments,
                            const std::string& program = "zel_ui_probe") {
    std::vector<std::string> argv = {BinPath(program)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    execv(pointers[0], pointers.data());
    _exit(127);
}

struct ProbeRun {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// Runs the probe with no terminal at all (a new session, standard input from /dev/null), as a
// program started from a desktop launcher runs.
ProbeRun RunWithoutTerminal(const fs::path& dir, const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& environment,
                            const std::string& program = "zel_ui_probe") {
    fs::path out = dir / "probe.out";
    fs::path err = dir / "probe.err";
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int none = open("/dev/null", O_RDONLY);
        dup2(none, STDIN_FILENO);
        int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("ZEL_UI");
        for (const auto& [key, value] : environment) {
            setenv(key.c_str(), value.c_str(), 1);
        }
        ExecProbe(arguments, program);
    }
    ProbeRun run;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the probe did not finish";
            break;
        }
        usleep(5000);
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadFileBytes(out);
    run.errors = ReadFileBytes(err);
    return run;
}

// ---- A stand-in zenity: each call's arguments, its output and its exit code. ----

class FakeZenity : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "calls");
        fs::create_directories(dir / "data");
        WriteFileBytes(dir / "data" / "exist.txt", "old");
        std::ofstream(dir / "bin" / "zenity")
            << "#!/bin/sh\n"
               "n=$(ls \"$FAKE\" | grep -c '^args')\n"
               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$FAKE/args$n\"\n"
               "[ \"$1\" = --progress ] && [ ! -f \"$FAKE/exit$n\" ] && cat > "
               "\"$FAKE/progress$n\"\n"
               "[ -f \"$FAKE/out$n\" ] && cat \"$FAKE/out$n\"\n"
               "[ -f \"$FAKE/err$n\" ] && cat \"$FAKE/err$n\" >&2\n"
               "[ -f \"$FAKE/exit$n\" ] && exit \"$(cat \"$FAKE/exit$n\")\"\n"
               "exit 0\n";
        fs::permissions(dir / "bin" / "zenity", fs::perms::owner_all);
        environment = {{"PATH", (dir / "bin").string() + ":/usr/bin:/bin"},
                       {"FAKE", (dir / "calls").string()},
                       {"DISPLAY", ":42"},
                       {"ZEL_UI", "gui"},
                       {"ZEL_TRANSCRIPT", (dir / "transcript.jsonl").string()}};
    }
    // How the n-th call of zenity ends.
    void Answer(int call, int exitCode, const std::string& output = "",
                const std::string& errors = "") {
        std::ofstream(dir / "calls" / ("exit" + std::to_string(call))) << exitCode;
        WriteFileBytes(dir / "calls" / ("out" + std::to_string(call)), output);
        WriteFileBytes(dir / "calls" / ("err" + std::to_string(call)), errors);
    }
    std::vector<std::string> Call(int call) {
        std::string bytes = ReadFileBytes(dir / "calls" / ("args" + std::to_string(call)));
        std::vector<std::string> arguments;
        for (size_t start = 0; start < bytes.size();) {
            size_t end = bytes.find('\0', start);
            arguments.push_back(bytes.substr(start, end - start));
            start = end + 1;
        }
        return arguments;
    }
    int Calls() {
        int count = 0;
        while (fs::exists(dir / "calls" / ("args" + std::to_string(count)))) {
            ++count;
        }
        return count;
    }
    ProbeRun Probe(const std::vector<std::string>& arguments) {
        fs::remove_all(dir / "calls");
        fs::create_directories(dir / "calls");
        for (const auto& [call, exitCode] : answers_) {
            Answer(call, exitCode, outputs_[call]);
        }
        return RunWithoutTerminal(dir, arguments, environment);
    }
    std::map<int, int> answers_;
    std::map<int, std::string> outputs_;
};

TEST_F(FakeZenity, EachStyleGetsItsIconButtonsAndAnswer) {
    struct Case {
        unsigned style;
        std::vector<std::string> kind;  // the dialog kind, icon and button labels
        int onAccept;
        int onClose;
    };
    const Case cases[] = {
        {0, {"--info", "--icon-name=", "--ok-label=OK"}, 1, 1},
        {16, {"--info", "--icon-name=dialog-error", "--ok-label=OK"}, 1, 1},
        {48, {"--info", "--icon-name=dialog-warning", "--ok-label=OK"}, 1, 1},
        {64, {"--info", "--icon-name=dialog-information", "--ok-label=OK"}, 1, 1},
        {0x10040, {"--info", "--icon-name=dialog-information", "--ok-label=OK"}, 1, 1},
        {1,
         {"--question", "--icon-name=dialog-question", "--ok-label=_OK", "--cancel-label=_Storno"},
         1,
         2},
        {36,
         {"--question", "--icon-name=dialog-question", "--ok-label=_Ano", "--cancel-label=_Ne"},
         6,
         7},
        {52,
         {"--question", "--icon-name=dialog-warning", "--ok-label=_Ano", "--cancel-label=_Ne"},
         6,
         7},
        // The second button as the default: Enter picks No (or Cancel).
        {52 | 0x100,
         {"--question", "--icon-name=dialog-warning", "--ok-label=_Ano", "--cancel-label=_Ne",
          "--default-cancel"},
         6,
         7},
        {36 | 0x100,
         {"--question", "--icon-name=dialog-question", "--ok-label=_Ano", "--cancel-label=_Ne",
          "--default-cancel"},
         6,
         7},
        {1 | 0x100,
         {"--question", "--icon-name=dialog-question", "--ok-label=_OK", "--cancel-label=_Storno",
          "--default-cancel"},
         1,
         2},
        {64 | 0x100, {"--info", "--icon-name=dialog-information", "--ok-label=OK"}, 1, 1},
    };
    const std::string text = "POZOR! <b>Soubor</b> & \"x\" $HOME `id`\n\nChcete?";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        for (int exitCode : {0, 1}) {
            answers_ = {{0, exitCode}};
            ProbeRun run = Probe({"box", std::to_string(c.style), "Příjem souboru z ZELa", text});
            ASSERT_EQ(Calls(), 1);
            std::vector<std::string> expected = {c.kind[0], "--title=Příjem souboru z ZELa",
                                                 "--text=" + text, "--no-markup"};
            expected.insert(expected.end(), c.kind.begin() + 1, c.kind.end());
            EXPECT_EQ(Call(0), expected);
            EXPECT_EQ(run.output,
                      "answer " + std::to_string(exitCode == 0 ? c.onAccept : c.onClose) + "\n");
        }
    }
    std::string transcript = ReadFileBytes(dir / "transcript.jsonl");
    EXPECT_EQ(Json::parse(transcript.substr(0, transcript.find('\n')))["text"], text);
}

TEST_F(FakeZenity, FileChooserGetsTitleStartFiltersAndTheDefaultExtension) {
    std::string data = (dir / "data").string();
    answers_ = {{0, 0}};
    outputs_ = {{0, data + "/novy\n"}};
    ProbeRun save = Probe({"save", "Soubor z ZELa uložit jako", data, "ZPRAVA.txt", "txt", "0x8806",
                           "textové soubory (*.txt)", "*.txt", "všechny soubory (*.*)", "*.*"});
    EXPECT_EQ(Call(0),
              (std::vector<std::string>{"--file-selection", "--title=Soubor z ZELa uložit jako",
                                        "--save", "--filename=" + data + "/ZPRAVA.txt",
                                        "--file-filter=textové soubory (*.txt) | *.[tT][xX][tT]",
                                        "--file-filter=všechny soubory (*.*) | *"}));
    EXPECT_EQ(save.output, "path " + data + "/novy.txt\n");

    answers_ = {{0, 1}};
    outputs_ = {};
    ProbeRun open = Probe({"open", "Rozdělit celkovou zálohu ZELa", data, "", ".ze0", "0x1004",
                           "celkové zálohy ZELa (*.ze0)", "*.ze0"});
    EXPECT_EQ(Call(0), (std::vector<std::string>{
                           "--file-selection", "--title=Rozdělit celkovou zálohu ZELa",
                           "--filename=" + data + "/",
                           "--file-filter=celkové zálohy ZELa (*.ze0) | *.[zZ][eE]0"}));
    EXPECT_EQ(open.output, "cancel\n");

    // A proposed full path starts the chooser there, whatever the initial folder says.
    answers_ = {{0, 1}};
    Probe({"save", "T", "/elsewhere", data + "/part.txt", "txt", "0x8806", "a", "*.txt"});
    EXPECT_EQ(Call(0)[3], "--filename=" + data + "/part.txt");
}

TEST_F(FakeZenity, ReplacingIsAskedAfterTheDefaultExtensionIsAdded) {
    std::string data = (dir / "data").string();
    // "exist" becomes exist.txt, which is there: the question, No, the chooser again, Cancel.
    answers_ = {{0, 0}, {1, 1}, {2, 1}};
    outputs_ = {{0, data + "/exist\n"}};
    ProbeRun no = Probe({"save", "Uložit", data, "ZPRAVA.txt", "txt", "0x8806", "a", "*.txt"});
    ASSERT_EQ(Calls(), 3);
    EXPECT_EQ(Call(1), (std::vector<std::string>{
                           "--question", "--title=Uložit",
                           "--text=" + data + "/exist.txt již existuje.\nChcete jej nahradit?",
                           "--no-markup", "--icon-name=dialog-warning", "--ok-label=_Ano",
                           "--cancel-label=_Ne", "--default-cancel"}));
    EXPECT_EQ(Call(2)[3], "--filename=" + data + "/exist.txt");
    EXPECT_EQ(no.output, "cancel\n");
    EXPECT_EQ(ReadFileBytes(dir / "data" / "exist.txt"), "old");

    answers_ = {{0, 0}, {1, 0}};
    ProbeRun yes = Probe({"save", "Uložit", data, "ZPRAVA.txt", "txt", "0x8806", "a", "*.txt"});
    EXPECT_EQ(yes.output, "path " + data + "/exist.txt\n");

    // Without OFN_OVERWRITEPROMPT nothing is asked.
    answers_ = {{0, 0}};
    ProbeRun quiet = Probe({"save", "Uložit", data, "", "txt", "0x8804", "a", "*.txt"});
    EXPECT_EQ(Calls(), 1);
    EXPECT_EQ(quiet.output, "path " + data + "/exist.txt\n");
}

TEST_F(FakeZenity, OpenRefusesAMissingFileAndAsksAgain) {
    std::string data = (dir / "data").string();
    answers_ = {{0, 0}, {1, 0}, {2, 0}};
    outputs_ = {{0, data + "/missing.txt\n"}, {2, data + "/exist.txt\n"}};
    ProbeRun run =
        Probe({"open", "Přenést do ZELa přes COM1", data, "", "txt", "0x1004", "a", "*.txt"});
    ASSERT_EQ(Calls(), 3);
    EXPECT_EQ(Call(1)[0], "--info");
    EXPECT_EQ(Call(1)[2], "--text=" + data +
                              "/missing.txt\nSoubor nebyl nalezen.\nZkontrolujte název souboru a "
                              "zkuste to znovu.");
    EXPECT_EQ(run.output, "path " + data + "/exist.txt\n");
    // The transcript holds the dialog once, with the name it started with and the answer.
    Json entry = Json::parse(ReadFileBytes(dir / "transcript.jsonl"));
    EXPECT_EQ(entry["type"], "open");
    EXPECT_EQ(entry["file"], "");
    EXPECT_EQ(entry["answer"], data + "/exist.txt");
}

TEST_F(FakeZenity, ModeIsChosenFromDisplayZenityAndTerminal) {
    // Unset ZEL_UI with a display and zenity: the desktop.
    environment.erase("ZEL_UI");
    answers_ = {{0, 0}};
    EXPECT_EQ(Probe({"box", "36", "C", "T"}).output, "answer 6\n");
    EXPECT_EQ(Calls(), 1);
    environment.erase("DISPLAY");
    environment["WAYLAND_DISPLAY"] = "wayland-0";
    EXPECT_EQ(Probe({"box", "36", "C", "T"}).output, "answer 6\n");
    EXPECT_EQ(Calls(), 1);
    // No display, no terminal: the script, which has no answers here.
    environment.erase("WAYLAND_DISPLAY");
    ProbeRun script = Probe({"box", "36", "C", "T"});
    EXPECT_EQ(Calls(), 0);
    EXPECT_EQ(script.exitCode, 125);
    EXPECT_NE(script.errors.find("no scripted answer left"), std::string::npos);
    // A display but no zenity: the script too.
    environment["DISPLAY"] = ":42";
    environment["PATH"] = "/usr/bin:/bin";
    EXPECT_EQ(Probe({"box", "36", "C", "T"}).exitCode, 125);
}

TEST_F(FakeZenity, DesktopModeWithNobodyToAskSaysSo) {
    environment["PATH"] = "/nonexistent";
    ProbeRun info = Probe({"box", "64", "Příjem", "Soubor byl úspěšně přijat!"});
    EXPECT_EQ(info.output, "answer 1\n");
    EXPECT_NE(info.errors.find("ZEL_UI=gui: zenity not found; and no terminal to ask on either"),
              std::string::npos);
    EXPECT_NE(info.errors.find("Příjem: Soubor byl úspěšně přijat!"), std::string::npos);

    ProbeRun question = Probe({"box", "52", "Příjem", "Opravdu?"});
    EXPECT_EQ(question.exitCode, 125);
    EXPECT_EQ(question.output, "");
    EXPECT_NE(question.errors.find("nobody can answer this"), std::string::npos);

    ProbeRun dialog = Probe({"save", "Uložit", "/tmp", "a.txt", "txt", "0x8806", "a", "*.txt"});
    EXPECT_EQ(dialog.exitCode, 125);
}

TEST_F(FakeZenity, ZenityThatCannotReachTheDisplayIsNotCancel) {
    // GTK ends with 1 when the display is gone, as for Cancel; the box must not count as
    // Cancel (or No) then, and nothing is left to ask with.
    Answer(0, 1, "", "(zenity:1): Gtk-WARNING **: cannot open display: :42\n");
    ProbeRun broken = RunWithoutTerminal(dir, {"box", "1", "C", "Pokračovat?"}, environment);
    EXPECT_EQ(broken.exitCode, 125);
    EXPECT_EQ(broken.output, "");
    EXPECT_NE(
        broken.errors.find("no desktop dialog: (zenity:1): Gtk-WARNING **: cannot open display"),
        std::string::npos)
        << broken.errors;
    // Only the first failure starts zenity: later boxes go straight to the fallback.
    fs::remove_all(dir / "calls");
    fs::create_directories(dir / "calls");
    Answer(0, 1, "", "cannot open display: :42\n");
    ProbeRun info = RunWithoutTerminal(dir, {"box", "64", "C", "Hotovo"}, environment);
    EXPECT_EQ(info.output, "answer 1\n");
}

TEST_F(FakeZenity, UnknownModeNameIsReported) {
    environment["ZEL_UI"] = "desktop";
    answers_ = {{0, 0}};
    ProbeRun run = Probe({"box", "1", "C", "T"});
    EXPECT_NE(run.errors.find("ZEL_UI=desktop is not a mode (gui, tty or script)"),
              std::string::npos);
    EXPECT_EQ(run.output, "answer 1\n");  // a display and zenity: the desktop
}

TEST_F(FakeZenity, FailuresAreExplainedBelowTheBoxTextAndOnStandardError) {
    std::string missing = (dir / "missing").string();
    std::ofstream(dir / "win.ini") << "[ZEL]\nHint=0\n";
    environment["ZEL_INI"] = (dir / "win.ini").string();
    environment["ZEL_COM1"] = missing;
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        std::string text;         // the box's own, as the transcript keeps it
        std::string explanation;  // below it in the window, and on standard error
    };
    const Case cases[] = {
        {"zelpull",
         {(dir / "got.txt").string()},
         "CHYBA! Nelze otevřít sériový port COM1!",
         "COM1 je zařízení " + missing +
             " (podle proměnné ZEL_COM1), to ale v počítači není. Není připojen žádný sériový "
             "adaptér: připojte kabel ZELa a spusťte program znovu."},
        {"zelsever",
         {(dir / "chybi.ze0").string()},
         "CHYBA! Nelze otevřít soubor " + (dir / "chybi.ze0").string() + " [kód 2]!",
         "Kód 2: soubor neexistuje."},
        {"zelsever",
         {(dir / "nic" / "z.ze0").string()},
         "CHYBA! Nelze otevřít soubor " + (dir / "nic" / "z.ze0").string() + " [kód 3]!",
         "Kód 3: složka na cestě k souboru neexistuje."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove(dir / "transcript.jsonl");
        fs::remove_all(dir / "calls");
        fs::create_directories(dir / "calls");
        ProbeRun run = RunWithoutTerminal(dir, c.arguments, environment, c.program);
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(Calls(), 1);
        std::vector<std::string> box = Call(0);
        ASSERT_GE(box.size(), 3u);
        std::string shown = c.text + "\n\n――――――――――――――――――――\n" + c.explanation;
        EXPECT_EQ(box[2].substr(0, 7 + shown.size()), "--text=" + shown) << box[2];
        EXPECT_NE(run.errors.find(c.explanation), std::string::npos) << run.errors;
        Json entry = Json::parse(ReadFileBytes(dir / "transcript.jsonl"));
        EXPECT_EQ(entry["text"], c.text);
    }
}

// Where the results went stands below the success text; a folder that cannot be opened is
// named in a note of its own. The transcript keeps the boxes' own texts.
TEST_F(FakeZenity, SuccessSaysWhereTheResultsWent) {
    const std::string rule = "\n\n――――――――――――――――――――\n";
    std::ofstream(dir / "win.ini") << "[ZEL]\nHint=0\n";
    environment["ZEL_INI"] = (dir / "win.ini").string();
    WriteFileBytes(dir / "data" / "device.txt", "z přístroje");
    Emulator sim = StartEmulator({"send", (dir / "data" / "device.txt").string()});
    environment["ZEL_COM1"] = sim.line;
    std::string got = (dir / "data" / "got.txt").string();
    ProbeRun run = RunWithoutTerminal(dir, {got}, environment, "zelpull");
    FinishEmulator(sim);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_GE(Calls(), 1) << run.errors;  // the box last, after any progress window
    EXPECT_EQ(Call(Calls() - 1)[2],
              "--text=Soubor byl úspěšně přijat!" + rule + "Uloženo jako " + got);

    // A complete backup of one section, split into a folder beside it.
    std::string image(0x100000, '\0');
    image.replace(0, 32, "ODDIL" + std::string(27, ' '));
    image[71 + 1] = 0x20;  // from 0x2000
    image[77] = 0x40;      // to 0x2040
    image[77 + 1] = 0x20;
    const size_t slots[] = {0, 0xC000, 0xA0000, 0xC0000, 0x100000};
    for (int part = 0; part < 4; ++part) {
        WriteFileBytes(dir / "data" / ("z.ze" + std::to_string(part)),
                       image.substr(slots[part], slots[part + 1] - slots[part]));
    }
    std::string folder = (dir / "data" / "z").string();
    struct Case {
        int opener;  // how xdg-open ends
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {0, {}},
        {3,
         {"--text=Složku " + folder +
          " se nepodařilo otevřít ve správci souborů; soubory oddílů jsou v ní."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        fs::remove_all(folder);
        fs::remove_all(dir / "calls");
        fs::create_directories(dir / "calls");
        std::ofstream(dir / "bin" / "xdg-open") << "#!/bin/sh\nexit " << c.opener << "\n";
        fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
        run = RunWithoutTerminal(dir, {(dir / "data" / "z.ze0").string()}, environment, "zelsever");
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(Calls(), 1 + static_cast<int>(c.notes.size())) << run.errors;
        EXPECT_EQ(Call(0)[2],
                  "--text=Záloha úspěšně rozdělena na 1 soubor." + rule + "Složka: " + folder);
        for (size_t i = 0; i < c.notes.size(); ++i) {
            EXPECT_EQ(Call(static_cast<int>(i) + 1)[2], c.notes[i]);
        }
    }
}

// A complete backup under a name that leaves room for fewer parts: the note names only the
// files written, and why the rest are missing stands below it.
TEST_F(FakeZenity, BackupNoteNamesOnlyThePartsSaved) {
    const std::string rule = "\n\n――――――――――――――――――――\n";
    std::ofstream(dir / "win.ini") << "[ZEL]\nHint=0\nReadTotalTimeoutConstant_In=150\n";
    environment["ZEL_INI"] = (dir / "win.ini").string();
    std::vector<std::string> simArguments = {"send"};
    for (int part = 0; part < 4; ++part) {
        fs::path device = dir / "data" / ("p" + std::to_string(part));
        WriteFileBytes(device, "part " + std::to_string(part));
        simArguments.push_back(device.string());
    }
    const std::string z = (dir / "data" / "z").string();
    const std::pair<std::string, std::string> cases[] = {
        {z + ".bak", "Uloženo jako " + z + ".bak"},
        {z + ".ze2", "Uloženo jako " + z + ".ze2 až " + z + ".ze3"},
    };
    for (const auto& [name, note] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(dir / "calls");
        fs::create_directories(dir / "calls");
        Emulator sim = StartEmulator(simArguments);
        environment["ZEL_COM1"] = sim.line;
        ProbeRun run = RunWithoutTerminal(dir, {"/b", name}, environment, "zelpull");
        FinishEmulator(sim);
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_GE(Calls(), 1) << run.errors;  // the box last, after any progress window
        std::string shown = "--text=Soubor byl úspěšně přijat!" + rule + note +
                            "\nÚplná záloha potřebuje jméno končící na 0";
        std::string text = Call(Calls() - 1)[2];
        EXPECT_EQ(text.substr(0, shown.size()), shown) << text;
    }
}

TEST_F(FakeZenity, ProgressWindowFollowsTheTransferAndIsGoneBeforeTheBox) {
    std::ofstream(dir / "win.ini") << "[ZEL]\nHint=0\n";
    environment["ZEL_INI"] = (dir / "win.ini").string();
    std::string data = PatternBytes(3000, 8);
    WriteFileBytes(dir / "data" / "device.txt", data);
    WriteFileBytes(dir / "data" / "send.txt", data);
    // Paced at the line's speed, so that the window is up long before the box.
    struct Case {
        std::string program;
        std::vector<std::string> emulator;
        std::string file;
        std::string title;
        std::string bar;    // how the window starts: pulsing without a size, else at 0 %
        std::string first;  // the window's first update: always two lines, so it never grows
        std::string last;   // and a later one
    };
    const Case cases[] = {
        {"zelpull",
         {"--pace", "send", (dir / "data" / "device.txt").string()},
         "got.txt",
         "Příjem souboru z ZELa",
         "--pulsate",
         "#Přenos: 128 B\\nbloky: 1, ",
         ""},
        {"zelpush",
         {"--pace", "take", (dir / "data" / "taken.txt").string()},
         "data/send.txt",
         "Přenos souboru do ZELa",
         "--percentage=0",
         "4\n#Přenos: 4 % (128 B z 2 kB)\\nbloky: 1, ",
         "100\n#Přenos: 100 % (2 kB z 2 kB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        fs::remove_all(dir / "calls");
        fs::create_directories(dir / "calls");
        Emulator sim = StartEmulator(c.emulator);
        environment["ZEL_COM1"] = sim.line;
        ProbeRun run = RunWithoutTerminal(dir, {(dir / c.file).string()}, environment, c.program);
        FinishEmulator(sim);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        ASSERT_EQ(Calls(), 2) << run.errors;
        std::vector<std::string> window = Call(0);
        ASSERT_EQ(window.size(), 7u);
        EXPECT_EQ(window[0], "--progress");
        EXPECT_EQ(window[1], "--title=" + c.title);
        EXPECT_EQ(window[2].rfind("--text=Přenos: ", 0), 0u) << window[2];
        EXPECT_EQ(window[3], "--no-markup");
        EXPECT_EQ(window[5], "--cancel-label=Storno");
        EXPECT_EQ(window[6], c.bar);
        std::string updates = ReadFileBytes(dir / "calls" / "progress0");
        EXPECT_EQ(updates.rfind(c.first, 0), 0u) << updates;
        EXPECT_NE(updates.find(c.last), std::string::npos) << updates;
        // The box comes once the window is gone.
        EXPECT_EQ(Call(1)[0], "--info");
        EXPECT_NE(Call(1)[2].find("úspěšně"), std::string::npos);
    }
    EXPECT_EQ(ReadFileBytes(dir / "got.txt"), data);
}

TEST_F(FakeZenity, WindowsCancelEndsTheRunButAWindowThatCouldNotShowDoesNot) {
    std::ofstream(dir / "win.ini") << "[ZEL]\nHint=0\n";
    environment["ZEL_INI"] = (dir / "win.ini").string();
    std::string data = PatternBytes(3000, 10);
    WriteFileBytes(dir / "data" / "device.txt", data);
    WriteFileBytes(dir / "data" / "got.txt", "kept");
    struct Case {
        std::string errors;  // what the window's zenity says as it ends with 1
        int exitCode;
        std::string got;
    };
    const Case cases[] = {
        {"", 130, "kept"},
        {"(zenity:1): Gtk-WARNING **: cannot open display: :42\n", 0, data},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        fs::remove_all(dir / "calls");
        fs::create_directories(dir / "calls");
        Answer(0, 1, "", c.errors);
        Emulator sim = StartEmulator({"--pace", "send", (dir / "data" / "device.txt").string()});
        environment["ZEL_COM1"] = sim.line;
        ProbeRun run =
            RunWithoutTerminal(dir, {(dir / "data" / "got.txt").string()}, environment, "zelpull");
        FinishEmulator(sim);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        EXPECT_EQ(Call(0)[0], "--progress");
        EXPECT_TRUE(ReadFileBytes(dir / "data" / "got.txt") == c.got) << run.errors;
        EXPECT_FALSE(fs::exists(dir / "data" / ".got.txt.zelpart"));
    }
}

TEST_F(FakeZenity, CompleteBackupHasOneWindowForAllFourParts) {
    std::ofstream(dir / "win.ini") << "[ZEL]\nHint=0\n";
    environment["ZEL_INI"] = (dir / "win.ini").string();
    std::vector<std::string> taken = {"--pace", "take"};
    uint32_t total = 0;
    for (int part = 0; part < 4; ++part) {
        std::string suffix = ".ze" + std::to_string(part);
        WriteFileBytes(dir / "data" / ("z" + suffix), PatternBytes(1024u * (part + 1), part));
        taken.push_back((dir / "data" / ("taken" + suffix)).string());
        total += 1024u * (part + 1);
    }
    Emulator sim = StartEmulator(taken);
    environment["ZEL_COM1"] = sim.line;
    ProbeRun run =
        RunWithoutTerminal(dir, {"/b", (dir / "data" / "z.ze0").string()}, environment, "zelpush");
    FinishEmulator(sim);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The instruction box, one window over the whole transfer, the outcome.
    ASSERT_EQ(Calls(), 3);
    EXPECT_EQ(Call(0)[0], "--question");
    EXPECT_EQ(Call(1)[0], "--progress");
    EXPECT_EQ(Call(2)[0], "--info");
    std::string updates = ReadFileBytes(dir / "calls" / "progress1");
    std::string of = " z " + SizeText(total) + ")";
    EXPECT_NE(updates.find("#Přenos: část 1 ze 4, "), std::string::npos) << updates;
    EXPECT_NE(updates.find("100\n#Přenos: část 4 ze 4, 100 % (" + SizeText(total) + of),
              std::string::npos)
        << updates;
    // The share never falls back when the next part begins.
    int last = -1;
    std::istringstream lines(updates);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != '#') {
            EXPECT_GE(std::stoi(line), last) << updates;
            last = std::stoi(line);
        }
    }
}

// The port finder's list: its texts as plain text, one radio button a device, the first one
// on; each device once, under its stable name where it has one (not also as the ttyUSB0 the
// link leads to); the chosen row's number comes back and goes into [Ports].
TEST_F(FakeZenity, PortChoiceIsAListAndTheChoiceIsWritten) {
    std::string line;
    int master = OpenSpareTerminal(line);
    ASSERT_GE(master, 0);
    std::string byId = (dir / "dev" / "serial" / "by-id" / "usb-A").string();
    std::string acm = (dir / "dev" / "ttyACM0").string();
    MakeDeviceFolder(dir / "dev", {"serial/by-id/usb-A", "ttyUSB0"}, line);
    WriteFileBytes(acm, "");  // another adapter, with no stable name
    fs::path ini = dir / "a&<b>\\" / "win.ini";
    std::string gone = (dir / "gone").string();
    fs::create_directories(ini.parent_path());
    WriteFileBytes(ini, "; mine\n[Ports]\nCOM1=" + gone + "\n");
    environment["ZEL_DEVICES"] = (dir / "dev").string();
    environment["ZEL_INI"] = ini.string();

    answers_ = {{0, 0}};
    outputs_ = {{0, "1\n"}};
    ProbeRun run = Probe({"port", "COM1"});
    EXPECT_EQ(run.output, "port open\n") << run.errors;
    ASSERT_EQ(Calls(), 1);
    std::vector<std::string> call = Call(0);
    std::vector<std::string> expected = {
        "--list",
        "--radiolist",
        "--title=Sériový port COM1",
        "--text=Port COM1 je podle [Ports] zařízení\n" + gone +
            ",\nto ale v počítači není.\n\nVyberte sériové zařízení, ke kterému je připojen "
            "ZEL.\nVolba se zapíše do oddílu [Ports] souboru\n" +
            (dir / "a&amp;&lt;b&gt;\\\\" / "win.ini").string() + "\na platí i příště.",
        "--width=760",
        "--height=420",
        "--ok-label=Vybrat",
        "--cancel-label=Storno",
        "--column=",
        "--column=#",
        "--hide-column=2",
        "--print-column=2",
        "--column=Zařízení",
        "--column=Připojeno jako",
        "TRUE",
        "1",
        byId,
        line,
        "FALSE",
        "2",
        acm,
        ""};
    EXPECT_EQ(call, expected);
    EXPECT_EQ(ReadFileBytes(ini), "; mine\n[Ports]\nCOM1=" + byId + "\n");

    // Cancel: the port is refused as a missing one, and the file stays.
    answers_ = {{0, 1}};
    outputs_ = {};
    WriteFileBytes(ini, "; mine\n[Ports]\nCOM1=" + gone + "\n");
    run = Probe({"port", "COM1"});
    EXPECT_EQ(run.output, "port refused 2\n");
    EXPECT_EQ(ReadFileBytes(ini), "; mine\n[Ports]\nCOM1=" + gone + "\n");

    // Opening alone never asks: it refuses, and the settings stay.
    answers_ = {{0, 0}};
    outputs_ = {{0, "1\n"}};
    run = Probe({"open-port", "COM1"});
    EXPECT_EQ(run.output, "port refused 2\n");
    EXPECT_EQ(Calls(), 0);
    EXPECT_EQ(ReadFileBytes(ini), "; mine\n[Ports]\nCOM1=" + gone + "\n");
    close(master);
}

// ---- The real dialogs in an X server of their own. ----

class RealDesktop : public FlowTest {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "zenity", "import"}) {
            SKIP_WITHOUT_TOOL(tool);
        }
        FlowTest::SetUp();
        StartServer();
        fs::create_directories(dir / "data");
        WriteFileBytes(dir / "data" / "exist.txt", "old");
        fs::create_directories(ZEL_ARTIFACT_DIR);
    }
    void TearDown() override {
        if (probe_ > 0) {
            kill(probe_, SIGKILL);
            waitpid(probe_, nullptr, 0);
        }
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
        if (!dir.empty()) {
            FlowTest::TearDown();
        }
    }

    // Xvfb picks a free display itself and tells its number through -displayfd.
    void StartServer() {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        server_ = fork();
        if (server_ == 0) {
            close(fds[0]);
            int none = open("/dev/null", O_RDWR);
            dup2(none, STDOUT_FILENO);
            dup2(none, STDERR_FILENO);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_ = ":" + number;
    }

    // Starts the probe on the X server in desktop mode; it answers when the dialog closes.
    void StartProbe(const std::vector<std::string>& arguments, bool chooseMode = false) {
        StartProgram("zel_ui_probe", arguments, chooseMode);
    }
    // The same for any program, with `environment` added; Answer() waits for its end.
    void StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                      bool chooseMode = false) {
        lastStart_ = {program, arguments, chooseMode};
        probe_ = fork();
        if (probe_ == 0) {
            for (const auto& [key, value] : environment) {
                setenv(key.c_str(), value.c_str(), 1);
            }
            setsid();
            int none = open("/dev/null", O_RDWR);
            dup2(none, STDIN_FILENO);
            int out = open((dir / "probe.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            int errors = open((dir / "probe.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(errors, STDERR_FILENO);
            for (const auto& [key, value] : environment) {
                setenv(key.c_str(), value.c_str(), 1);
            }
            setenv("DISPLAY", display_.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            setenv("GSETTINGS_BACKEND", "memory", 1);  // no desktop session to keep settings
            setenv("NO_AT_BRIDGE", "1", 1);
            setenv("LANG", "C.UTF-8", 1);
            if (chooseMode) {
                unsetenv("ZEL_UI");
            } else {
                setenv("ZEL_UI", "gui", 1);
            }
            ExecProbe(arguments, program);
        }
    }

    std::string Tool(std::vector<std::string> argv) {
        ChildResult result = RunChild(argv);
        return result.exitCode == 0 ? result.output : "";
    }
    std::string XdoTool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"env", "DISPLAY=" + display_, "xdotool"});
        return Tool(arguments);
    }

    // The visible window whose name holds `name`, other than `other`; "" after 20 s. A probe
    // whose first window never came is started once more: on a fresh X server a dialog was
    // seen, now and then, not to show at all; what it said goes to the log.
    std::string WaitForWindow(const std::string& name, const std::string& other = "") {
        std::string found = FindVisibleWindow(name, other);
        if (found.empty() && other.empty() && lastStart_.program == "zel_ui_probe") {
            std::cerr << "no window named " << name
                      << " yet; the probe said: " << ReadFileBytes(dir / "probe.err")
                      << "\nstarting it once more\n";
            kill(probe_, SIGKILL);
            waitpid(probe_, nullptr, 0);
            Start start = lastStart_;
            StartProgram(start.program, start.arguments, start.chooseMode);
            found = FindVisibleWindow(name, other);
        }
        if (found.empty()) {
            ADD_FAILURE() << "no window named " << name
                          << "; the program said: " << ReadFileBytes(dir / "probe.err");
        }
        return found;
    }

    std::string FindVisibleWindow(const std::string& name, const std::string& other) {
        for (int i = 0; i < 200; ++i) {
            std::string found = XdoTool({"search", "--onlyvisible", "--name", name});
            std::istringstream ids(found);
            for (std::string id; std::getline(ids, id);) {
                if (!id.empty() && id != other) {
                    // Let it draw and take its focus before keys and screenshots: keys that come
                    // earlier may go nowhere when the machine is busy.
                    usleep(600 * 1000);
                    return id;
                }
            }
            usleep(100 * 1000);
        }
        return "";
    }

    void Keys(const std::string& window, const std::vector<std::string>& keys) {
        XdoTool({"windowfocus", "--sync", window});
        for (const std::string& key : keys) {
            XdoTool({"key", "--clearmodifiers", key});
        }
    }
    void TypeText(const std::string& window, const std::string& text) {
        XdoTool({"windowfocus", "--sync", window});
        XdoTool({"type", "--delay", "30", text});
        usleep(400 * 1000);  // the chooser completes the name as it is typed
    }
    // Clicks at a place given from the window's bottom-left (x >= 0) or bottom-right (x < 0).
    void ClickNearBottom(const std::string& window, int x, int fromBottom) {
        std::string geometry = XdoTool({"getwindowgeometry", "--shell", window});
        auto value = [&](const std::string& key) {
            size_t at = geometry.find(key + "=");
            return at == std::string::npos ? 0 : std::stoi(geometry.substr(at + key.size() + 1));
        };
        int px = value("X") + (x >= 0 ? x : value("WIDTH") + x);
        int py = value("Y") + value("HEIGHT") - fromBottom;
        XdoTool({"mousemove", "--sync", std::to_string(px), std::to_string(py)});
        XdoTool({"click", "1"});
    }

    void Screenshot(const std::string& name) {
        Tool({"import", "-display", display_, "-window", "root",
              std::string(ZEL_ARTIFACT_DIR) + "/" + name + ".png"});
    }

    // The mean lightness of the window (0 black to 1 white); 1 when it could not be measured.
    double Lightness(const std::string& window) {
        std::string shot = (dir / "window.png").string();
        Tool({"import", "-display", display_, "-window", window, shot});
        std::string figure =
            Tool({"convert", shot, "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"});
        return figure.empty() ? 1.0 : std::stod(figure);
    }

    // How far apart the lightest and the darkest pixel of a patch near the window's bottom-right
    // corner are (0 to 1): near 0 where nothing is drawn on the background; 1 when it could
    // not be measured.
    double Contrast(const std::string& window, const std::string& patch) {
        std::string shot = (dir / "window.png").string();
        Tool({"import", "-display", display_, "-window", window, shot});
        std::string figure = Tool({"convert", shot, "-gravity", "SouthEast", "-crop", patch,
                                   "+repage", "-format", "%[fx:maxima-minima]", "info:"});
        return figure.empty() ? 1.0 : std::stod(figure);
    }

    // What the probe printed once its dialog closed.
    std::string Answer() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int status = 0;
        while (waitpid(probe_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the dialog did not close";
                kill(probe_, SIGKILL);
                waitpid(probe_, &status, 0);
                break;
            }
            usleep(20 * 1000);
        }
        probe_ = -1;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        std::string out = ReadFileBytes(dir / "probe.out");
        return out.empty() ? out : out.substr(0, out.size() - 1);
    }

    struct Start {
        std::string program;
        std::vector<std::string> arguments;
        bool chooseMode = false;
    };
    Start lastStart_;
    std::string display_;
    pid_t server_ = -1;
    pid_t probe_ = -1;
    int exitCode_ = -1;  // of the last program Answer() waited for
    int signal_ = 0;     // the signal that ended it, if one did
};

TEST_F(RealDesktop, EachKindOfBoxAnswersToItsKeys) {
    struct Case {
        unsigned style;
        std::string key;
        std::string answer;
        std::string screenshot;  // one per kind
    };
    const Case cases[] = {
        {0, "Return", "answer 1", "box-plain"},
        {16, "Escape", "answer 1", "box-error"},
        {48, "Return", "answer 1", "box-warning"},
        {64, "space", "answer 1", "box-information"},
        {1, "Return", "answer 1", "box-ok-cancel"},
        {1, "Escape", "answer 2", ""},
        {1, "alt+s", "answer 2", ""},
        {36, "Return", "answer 6", "box-question"},
        {36, "alt+n", "answer 7", ""},
        {52, "Escape", "answer 7", "box-warning-question"},
        {52, "alt+a", "answer 6", ""},
        // A question whose Yes throws data away: Enter is No, Yes takes its own key.
        {52 | 0x100, "Return", "answer 7", "box-warning-question-no-by-default"},
        {52 | 0x100, "alt+a", "answer 6", ""},
        {36 | 0x100, "Return", "answer 7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + c.key);
        StartProbe(
            {"box", std::to_string(c.style), "Příjem souboru z ZELa (zkouška)",
             "POZOR! <b>Soubor</b> & <i>x</i> nebyl uložen!\n\nOpravdu jej chcete zahodit?"});
        std::string window = WaitForWindow("zkouška");
        ASSERT_FALSE(window.empty());
        EXPECT_EQ(XdoTool({"getwindowname", window}), "Příjem souboru z ZELa (zkouška)\n");
        if (!c.screenshot.empty()) {
            Screenshot(c.screenshot);
        }
        Keys(window, {c.key});
        EXPECT_EQ(Answer(), c.answer);
    }
}

TEST_F(RealDesktop, BoxesAnswerToTheMouse) {
    // The buttons sit at the bottom: Cancel or No on the left, OK or Yes on the right.
    const std::tuple<unsigned, int, std::string> cases[] = {
        {36, -50, "answer 6"}, {36, 50, "answer 7"}, {1, 50, "answer 2"}, {64, -50, "answer 1"}};
    for (const auto& [style, x, answer] : cases) {
        StartProbe({"box", std::to_string(style), "Myš", "Klepněte na tlačítko."});
        std::string window = WaitForWindow("Myš");
        ASSERT_FALSE(window.empty());
        ClickNearBottom(window, x, 25);
        EXPECT_EQ(Answer(), answer) << style << " at " << x;
    }
}

TEST_F(RealDesktop, ModeWithoutZelUiIsTheDesktopWhenThereIsOne) {
    StartProbe({"box", "36", "Bez volby", "Otázka?"}, true);
    std::string window = WaitForWindow("Bez volby");
    ASSERT_FALSE(window.empty());
    Keys(window, {"alt+n"});
    EXPECT_EQ(Answer(), "answer 7");
}

TEST_F(RealDesktop, SaveDialogTakesATypedNameWithTheDefaultExtension) {
    std::string data = (dir / "data").string();
    StartProbe({"save", "Soubor z ZELa uložit jako", data, "ZPRAVA.txt", "txt", "0x8806",
                "textové soubory (*.txt)", "*.txt"});
    std::string window = WaitForWindow("uložit jako");
    ASSERT_FALSE(window.empty());
    Screenshot("save");
    Keys(window, {"ctrl+a"});
    TypeText(window, "novy");
    Keys(window, {"Return"});
    EXPECT_EQ(Answer(), "path " + data + "/novy.txt");

    StartProbe({"save", "Soubor z ZELa uložit jako", data, "ZPRAVA.txt", "txt", "0x8806",
                "textové soubory (*.txt)", "*.txt"});
    window = WaitForWindow("uložit jako");
    Keys(window, {"Return"});
    EXPECT_EQ(Answer(), "path " + data + "/ZPRAVA.txt");

    StartProbe({"save", "Soubor z ZELa uložit jako", data, "ZPRAVA.txt", "txt", "0x8806",
                "textové soubory (*.txt)", "*.txt"});
    window = WaitForWindow("uložit jako");
    Keys(window, {"Escape"});
    EXPECT_EQ(Answer(), "cancel");
}

// The chooser reads a name that starts with "~" as a home folder; what the person confirms must
// still land in the folder the dialog showed, proposed or typed.
TEST_F(RealDesktop, NameStartingWithATildeLandsInTheFolderShown) {
    std::string data = (dir / "data").string();
    struct Case {
        std::string proposed;
        std::string typed;  // empty: the proposed name as it stands
        std::string saved;
    };
    const Case cases[] = {
        {"~Zprava.txt", "", "~Zprava.txt"},
        {"~ZELTEMP-1-1.TMP", "", "~ZELTEMP-1-1.TMP"},
        {"ZPRAVA.txt", "~novy", "~novy.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed + " " + c.typed);
        StartProbe({"save", "Soubor z ZELa uložit jako", data, c.proposed, "txt", "0x8806",
                    "textové soubory (*.txt)", "*.txt"});
        std::string window = WaitForWindow("uložit jako");
        ASSERT_FALSE(window.empty());
        if (!c.typed.empty()) {
            Keys(window, {"ctrl+a"});
            TypeText(window, c.typed);
        } else if (c.proposed[1] == 'Z' && c.proposed[2] == 'p') {
            Screenshot("save-tilde");
        }
        Keys(window, {"Return"});
        EXPECT_EQ(Answer(), "path " + data + "/" + c.saved);
    }

    // Moved into a subfolder first: the name lands in the folder shown, not where the dialog
    // started nor beside the home folder.
    environment["HOME"] = dir.string();
    fs::create_directories(dir / "data" / "Zaloha ZEL");
    StartProbe({"save", "Soubor z ZELa uložit jako", data, "ZPRAVA.txt", "txt", "0x8806",
                "textové soubory (*.txt)", "*.txt"});
    std::string window = WaitForWindow("uložit jako");
    ASSERT_FALSE(window.empty());
    Keys(window, {"ctrl+a"});
    TypeText(window, "Zaloha ZEL/");
    Keys(window, {"Return"});
    usleep(800 * 1000);
    Keys(window, {"ctrl+a"});
    TypeText(window, "~Zprava");
    Screenshot("save-tilde-in-subfolder");
    Keys(window, {"Return"});
    EXPECT_EQ(Answer(), "path " + data + "/Zaloha ZEL/~Zprava.txt");
}

TEST_F(RealDesktop, SaveDialogAsksBeforeReplacing) {
    std::string data = (dir / "data").string();
    // Enter is No, as alt+n: replacing takes alt+a.
    for (const std::string reply : {"alt+n", "Return", "alt+a"}) {
        StartProbe({"save", "Soubor z ZELa uložit jako", data, "ZPRAVA.txt", "txt", "0x8806",
                    "textové soubory (*.txt)", "*.txt"});
        std::string chooser = WaitForWindow("uložit jako");
        ASSERT_FALSE(chooser.empty());
        Keys(chooser, {"ctrl+a"});
        TypeText(chooser, "exist");
        Keys(chooser, {"Return"});
        std::string question = WaitForWindow("uložit jako", chooser);
        ASSERT_FALSE(question.empty());
        if (reply == "alt+n") {
            Screenshot("save-replace");
        }
        Keys(question, {reply});
        if (reply != "alt+a") {
            // No: the chooser comes back on that name; Cancel leaves the file alone.
            std::string again = WaitForWindow("uložit jako", question);
            ASSERT_FALSE(again.empty());
            Keys(again, {"Escape"});
            EXPECT_EQ(Answer(), "cancel");
        } else {
            EXPECT_EQ(Answer(), "path " + data + "/exist.txt");
        }
    }
    EXPECT_EQ(ReadFileBytes(dir / "data" / "exist.txt"), "old");
}

TEST_F(RealDesktop, OpenDialogWantsAnExistingFile) {
    std::string data = (dir / "data").string();
    StartProbe({"open", "Přenést do ZELa přes COM1", data, "", "txt", "0x1004",
                "textové soubory (*.txt)", "*.txt", "všechny soubory (*.*)", "*.*"});
    std::string chooser = WaitForWindow("COM1");
    ASSERT_FALSE(chooser.empty());
    Screenshot("open");
    Keys(chooser, {"ctrl+l"});
    TypeText(chooser, "chybi");
    Keys(chooser, {"Return"});
    std::string refusal = WaitForWindow("COM1", chooser);
    ASSERT_FALSE(refusal.empty());
    Screenshot("open-missing");
    Keys(refusal, {"Return"});
    std::string again = WaitForWindow("COM1", refusal);
    ASSERT_FALSE(again.empty());
    Keys(again, {"ctrl+l", "ctrl+a"});
    TypeText(again, data + "/exist.txt");
    Keys(again, {"Return"});
    EXPECT_EQ(Answer(), "path " + data + "/exist.txt");
}

TEST_F(RealDesktop, FailureIsExplainedBelowTheBoxText) {
    std::string missing = (dir / "data" / "chybi.ze0").string();
    StartProgram("zelsever", {missing});
    std::string window = WaitForWindow("Rozdělení celkové zálohy ZELa");
    ASSERT_FALSE(window.empty());
    Screenshot("box-explained");
    Keys(window, {"Return"});
    Answer();
    EXPECT_EQ(exitCode_, 0);
}

TEST_F(RealDesktop, ProgressWindowShowsTheTransferAndItsCancelEndsTheRun) {
    std::ofstream(dir / "win.ini") << "[ZEL]\nHint=0\n";
    environment["ZEL_INI"] = (dir / "win.ini").string();
    // The person's own desktop settings: a dark theme and a large font, which the window keeps.
    fs::create_directories(dir / "config" / "gtk-3.0");
    std::ofstream(dir / "config" / "gtk-3.0" / "settings.ini")
        << "[Settings]\ngtk-application-prefer-dark-theme=1\ngtk-font-name=Sans 16\n";
    environment["XDG_CONFIG_HOME"] = (dir / "config").string();
    WriteFileBytes(dir / "data" / "device.txt", PatternBytes(40000, 9));
    WriteFileBytes(dir / "data" / "send.txt", PatternBytes(40000, 9));
    WriteFileBytes(dir / "data" / "old.txt", "kept");
    struct Case {
        std::string program;
        std::vector<std::string> emulator;
        std::string title;
        std::string screenshot;
    };
    // Seven seconds at the line's speed: time enough to look and to cancel.
    const Case cases[] = {
        {"zelpull",
         {"--pace", "send", (dir / "data" / "device.txt").string()},
         "Příjem souboru z ZELa",
         "progress-pulsing"},
        {"zelpush",
         {"--pace", "take", (dir / "data" / "taken.txt").string()},
         "Přenos souboru do ZELa",
         "progress"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Emulator sim = StartEmulator(c.emulator);
        environment["ZEL_COM1"] = sim.line;
        std::string file = c.program == "zelpull" ? "old.txt" : "send.txt";
        StartProgram(c.program, {(dir / "data" / file).string()});
        std::string window = WaitForWindow(c.title);
        ASSERT_FALSE(window.empty());
        usleep(1500 * 1000);  // some blocks in, so that the figures show
        Screenshot(c.screenshot);
        EXPECT_LT(Lightness(window), 0.4) << "the window ignores the dark theme of settings.ini";
        // zenity's OK, greyed until the end that the program never waits for, is not there:
        // Storno sits at the right, and left of it the window shows only its background.
        EXPECT_LT(Contrast(window, "60x24+170+12"), 0.05);
        ClickNearBottom(window, -40, 25);
        Answer();
        EXPECT_EQ(exitCode_, 130) << "as Ctrl-C ends it";
        FinishEmulator(sim);
        EXPECT_TRUE(XdoTool({"search", "--onlyvisible", "--name", c.title}).empty());
    }
    // Nothing that was there is lost, and the staging file is gone.
    EXPECT_TRUE(ReadFileBytes(dir / "data" / "old.txt") == "kept");
    EXPECT_FALSE(fs::exists(dir / "data" / ".old.txt.zelpart"));
}

// A signal while a dialog waits for the person ends the dialog's window and the run at once,
// and what the run made goes with it, as at the terminal; the answer is never waited for.
TEST_F(RealDesktop, SignalAtADialogEndsItsWindowAndTheRun) {
    environment["ZEL_INI"] = (dir / "win.ini").string();
    WriteFileBytes(dir / "data" / "device.txt", PatternBytes(3000, 6));
    struct Case {
        const char* what;
        std::string program;
        std::vector<std::string> arguments;
        std::string settings;  // "" when the program reads none
        std::vector<std::string> emulator;
        std::string window;
        int signal;
        int exitCode;  // -1: ended by the signal itself, having no clean-up to do
    };
    const Case cases[] = {
        {"SIGTERM at the save dialog after a transfer",
         "zelpull",
         {},
         "Hint=0\nReadTotalTimeoutConstant_In=150\n",
         {"--no-name", "send", (dir / "data" / "device.txt").string()},
         "Soubor z ZELa uložit jako",
         SIGTERM,
         143},
        {"SIGHUP at the instruction box, the port open",
         "zelpull",
         {(dir / "data" / "dopis.txt").string()},
         "Hint=1\nReadTotalTimeoutConstant_In=150\n",
         {"send", (dir / "data" / "device.txt").string()},
         "Příjem souboru z ZELa",
         SIGHUP,
         129},
        {"SIGTERM at the open dialog",
         "zelsever",
         {},
         "",
         {},
         "Rozdělit celkovou zálohu",
         SIGTERM,
         -1},
    };
    fs::path temporary = dir / "tmp" / ("zel-" + std::to_string(getuid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(dir / "win.ini") << "[ZEL]\n" << c.settings;
        Emulator sim;
        if (!c.emulator.empty()) {
            sim = StartEmulator(c.emulator);
            environment["ZEL_COM1"] = sim.line;
        }
        StartProgram(c.program, c.arguments);
        std::string window = WaitForWindow(c.window);
        ASSERT_FALSE(window.empty());
        kill(probe_, c.signal);
        Answer();
        EXPECT_EQ(exitCode_, c.exitCode);
        if (c.exitCode < 0) {
            EXPECT_EQ(signal_, c.signal);
        }
        EXPECT_TRUE(XdoTool({"search", "--onlyvisible", "--name", c.window}).empty())
            << "the dialog's window stayed";
        // Nothing of the run's is left there (the progress window's style stays for the next).
        for (const auto& entry :
             fs::directory_iterator(fs::exists(temporary) ? temporary : dir / "tmp")) {
            EXPECT_EQ(entry.path().filename(), "progress-window");
        }
        EXPECT_FALSE(fs::exists(dir / "data" / "dopis.txt"));
        EXPECT_FALSE(fs::exists(dir / "data" / ".dopis.txt.zelpart"));
        if (sim.pid > 0) {
            kill(sim.pid, SIGKILL);  // a device still waiting for its request
        }
    }
}

TEST_F(RealDesktop, PortChoiceOffersTheDevicesAndTakesTheChosenOne) {
    std::string line;
    int master = OpenSpareTerminal(line);
    ASSERT_GE(master, 0);
    // Paths as short as real ones, so that the window fits the screen.
    fs::path devices = fs::temp_directory_path() / ("zd" + std::to_string(getpid()));
    std::string byId = "serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    MakeDeviceFolder(devices, {byId, "ttyUSB0", "ttyACM0"}, line);
    std::string ini = (devices / "win.ini").string();
    std::string gone = (devices / "ttyS0").string();
    environment["ZEL_DEVICES"] = devices.string();
    environment["ZEL_INI"] = ini;
    for (const std::string key : {"Escape", "click"}) {
        WriteFileBytes(ini, "[Ports]\nCOM1=" + gone + "\n");
        StartProbe({"port", "COM1"});
        std::string window = WaitForWindow("Sériový port COM1");
        ASSERT_FALSE(window.empty());
        if (key == "click") {
            Screenshot("port-choice");
            ClickNearBottom(window, -50, 25);  // the button at the right: Vybrat
        } else {
            Keys(window, {key});
        }
        if (key == "Escape") {
            EXPECT_EQ(Answer(), "port refused 2");
            EXPECT_EQ(ReadFileBytes(ini), "[Ports]\nCOM1=" + gone + "\n");
        } else {
            EXPECT_EQ(Answer(), "port open");
            EXPECT_EQ(ReadFileBytes(ini), "[Ports]\nCOM1=" + (devices / byId).string() + "\n");
        }
    }
    fs::remove_all(devices);
    close(master);
}

}  // namespace
