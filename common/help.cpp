/*
 * Answers --help and --version before any other argument counts, and builds the usage lines that
 * differ by program or mode. The first of the two among the arguments wins and ends the run at
 * once with exit code 0. The usage is written after Ansi has converted it from UTF-8.
 */
#include "help.h"

#include "command_line.h"
#include "program_identity.h"
#include "short_text.h"
#include "text_boundary.h"
#include "usage_end.h"
#include "win32.h"

namespace {

const char* CommandName(Program program) {
    switch (program) {
        case Program::Zelpull:
            return "zelpull";
        case Program::Zelpush:
            return "zelpush";
        default:
            return "zelsever";
    }
}

}  // namespace

void AnswerHelpOrVersion(const std::vector<std::string>& arguments, const std::string& usage) {
    for (const std::string& argument : arguments) {
        if (argument == "--help") {
            WriteStandardOutput(Ansi(usage));
            ExitProcess(0);
        }
        if (argument == "--version") {
            // ZEL_VERSION must be a string literal: it is joined to the " " before it into one
            // literal.
            WriteStandardOutput(std::string(CommandName(kThisProgram)) + " " ZEL_VERSION "\n");
            ExitProcess(0);
        }
    }
}

std::string SwitchUsageLine(TransferMode mode, const std::string& meaning) {
    std::string line = "  " + SwitchesOf(mode);
    // The meanings start in the usage's one column, as those of SOUBOR and --help do.
    line.resize(15, ' ');
    return line + meaning + "\n";
}

std::string SettingsUsage(Program program) {
    // Only zelpull takes the receiver's lines; every other program gets the Hint and timeout lines
    // of zelpush.
    const bool receiver = program == Program::Zelpull;
    return "Nastavení: " + SettingsFileUsage() +
           ", oddíl [ZEL]:\n"
           "  Port=1       port COM1\n" +
           (receiver
                ? "  Hint=1       pokyny před přenosem a vždy dialog Uložit (jiná hodnota: ne)\n"
                : "  Hint=1       pokyny před přenosem (zálohy z příkazové řádky je mají vždy)\n") +
           "  Bios=2       rychlost 19200 × (Bios + 1) Bd, tedy 57600\n"
           "  Debug=0      1: na konci rychlost přenosu a počet opakování\n" +
           (receiver ? "  ReadTotalTimeoutConstant_In=1000   čekání na data v ms\n"
                     : "  ReadIntervalTimeout=100, ReadTotalTimeoutMultiplier=2,\n"
                       "  ReadTotalTimeoutConstant_Out=10000   čekání na odpověď ZELa v ms\n");
}
