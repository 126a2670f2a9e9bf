// Zelpull: receives one transfer from the device and saves it.
#include "command_line.h"
#include "frame.h"
#include "modes.h"
#include "port.h"
#include "receive_protocol.h"
#include "settings.h"
#include "short_text.h"

const Program kThisProgram = Program::Zelpull;

int main(int argc, char** argv) {
    std::string portName = PortName();
    bool instructionBox = HintIsOn();
    RunParameters run = ParseCommandLine(CommandLineToArgvA(argc, argv));
    HANDLE port = OpenPort(portName, PortProfile::Receive);
    if (instructionBox) {
        ShowInstructionBox(Program::Zelpull, run.mode);
    }
    TransferOutcome outcome = ReceiveTransfer(port, run.mode, run.fileName);
    if (outcome.outcome == ReceptionEnd::Complete) {
        ShowBox(Ansi("Soubor byl úspěšně přijat!"), kStyleSuccess);
    } else {
        ShowBox(Ansi("POZOR! Z\u00A0ZELa nepřišla žádná data!"), kStyleWarning);
    }
    ShowStatisticsReport(outcome.statistics);
    return 0;
}
