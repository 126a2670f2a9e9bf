// Zelpush: sends a text, a section backup or the four part files of a complete backup to the
// device and tells how the transfer ended.
#include "backup_image.h"
#include "command_line.h"
#include "file_choice.h"
#include "file_image.h"
#include "help.h"
#include "message_box.h"
#include "own_calls.h"
#include "part_swap.h"
#include "port.h"
#include "program_identity.h"
#include "progress.h"
#include "send_protocol.h"
#include "settings.h"
#include "short_text.h"
#include "transfer_mode.h"

const Program kThisProgram = Program::Zelpush;

namespace {

struct LastDelivery {
    DeliveryResult result;
    uint32_t dataLength = 0;
};

// The progress counts on the sizes the files have now: the four parts of a complete backup,
// else the one file.
void StartSendProgress(const RunParameters& run) {
    if (run.mode != kCompleteBackup) {
        StartProgress({FileSizeNow(run.fileName)}, -1);
        return;
    }
    std::vector<uint32_t> sizes;
    for (uint32_t part = 0; part < kPartCount; ++part) {
        sizes.push_back(FileSizeNow(PartPath(run.fileName, part)));
    }
    StartProgress(sizes, 0);
}

// One delivery per file; a complete backup goes on from part to part while each goes over
// whole, up to the part ending in "3".
LastDelivery SendFiles(HANDLE port, RunParameters run, TransferStatistics& statistics) {
    LastDelivery last;
    for (;;) {
        FileImage image = LoadFileImage(run.fileName);
        last.result = DeliverImage(port, image.bytes.get(), image.dataLength, run.mode,
                                   run.fileName, statistics);
        last.dataLength = image.dataLength;
        if (run.mode != kCompleteBackup) {
            return last;
        }
        bool nextPartFollows = RaisePartCharacter(run.fileName);
        if (!DeliveryIsComplete(last.result, last.dataLength) || !nextPartFollows) {
            return last;
        }
        NextProgressFile();
    }
}

void ShowOutcome(const LastDelivery& last) {
    uint32_t seekStart = SeekStart(last.result);
    if (DeliveryIsComplete(last.result, last.dataLength)) {
        ShowBox(Ansi("Soubor byl úspěšně přenesen!"), kStyleSuccess);
    } else if (seekStart < last.result.sendPosition) {
        ShowBox(JoinText({Ansi("POZOR! Do ZELa přeneseno pouze "),
                          NumberText(static_cast<int32_t>(last.result.sendPosition - seekStart)),
                          Ansi(" bajtů!")}),
                kStyleWarning);
    } else {
        ShowBox(Ansi("POZOR! Do ZELa nebyla přenesena žádná data!"), kStyleWarning);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments = ReadProgramArguments(argc, argv);
    AnswerHelpOrVersion(arguments, kUsage);
    std::string portName = PortName();
    bool instructionBox = HintIsOn();
    RunParameters run = ParseCommandLine(arguments);
    if (run.fileName.empty()) {
        run.fileName = ChooseFileToSend(run.mode, portName);
    } else if (run.mode != kTextMode) {
        // Backups named on the command line always get the instruction box.
        instructionBox = true;
    }
    if (run.mode == kCompleteBackup) {
        run.fileName = PartPath(run.fileName, 0);
        // A backup that a killed run left half swapped is made whole before it is read.
        FinishSwapOfBackup(run.fileName);
    }
    HANDLE port = OpenPort(portName, PortProfile::Send);
    if (instructionBox) {
        ShowInstructionBox(Program::Zelpush, run.mode);
    }
    TransferStatistics statistics = StartTransfer();
    StartSendProgress(run);
    LastDelivery last = SendFiles(port, run, statistics);
    EndProgress();
    FinishTransfer(statistics);
    ClosePort(port);
    ShowOutcome(last);
    ShowStatisticsReport(statistics);
    return 0;
}
