// Zelpull: receives one transfer from the device and saves it.
#include "command_line.h"
#include "finish_swap.h"
#include "help.h"
#include "outcome.h"
#include "own_calls.h"
#include "port.h"
#include "program_identity.h"
#include "received_files.h"
#include "run_record.h"
#include "settings.h"
#include "sweep.h"
#include "targets.h"
#include "transfer_mode.h"

// Receives one transfer and saves it. The port, the hint, the command line, the output folder and
// the receive target are settled first. Next, an interrupted swap of a backup into that target is
// finished and the files of ended runs are swept, all before the run record begins. Each pass then
// opens the port, receives, handles the outcome and shows statistics. The run returns 0 once no
// other port is chosen.
const Program kThisProgram = Program::Zelpull;

int main(int argc, char** argv) {
    std::vector<std::string> arguments = ReadProgramArguments(argc, argv);
    AnswerHelpOrVersion(arguments, kUsage);
    ReceiverRun run;
    run.portName = PortName();
    run.hint = HintIsOn();
    RunParameters parameters = ParseCommandLine(arguments);
    run.mode = parameters.mode;
    run.fileName = parameters.fileName;
    run.outputFolder = ChooseOutputFolder(run.fileName);
    run.receiveTarget = ChooseReceiveTarget(run);
    FinishSwapOfBackup(run.receiveTarget);
    SweepEndedRuns();
    BeginRunRecord();
    DiscardReceivedAtEarlyEnd();
    // Nothing came: a person who chose another adapter may try again on it at once.
    for (bool again = false;; again = true) {
        HANDLE port = OpenPort(run.portName, PortProfile::Receive);
        // On a retry, the instruction box shows even when the hint is off.
        if (run.hint || again) {
            ShowInstructionBox(Program::Zelpull, run.mode);
        }
        TransferOutcome outcome = ReceiveTransfer(port, run.mode, run.receiveTarget);
        HandleTransferOutcome(run, outcome);
        ShowStatisticsReport(outcome.statistics);
        if (!ChooseAnotherPortAndTryAgain()) {
            EndRunRecord();
            return 0;
        }
    }
}
