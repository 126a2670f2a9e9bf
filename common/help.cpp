#include "help.h"

#include "program_identity.h"
#include "short_text.h"
#include "text_boundary.h"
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
            WriteStandardOutput(std::string(CommandName(kThisProgram)) + " " ZEL_VERSION "\n");
            ExitProcess(0);
        }
    }
}
