// Zelpush: sends a text, a section backup or the four part files of a complete backup to the
// device and tells how the transfer ended.
#include "backup_image.h"
#include "broken_transfer.h"
#include "command_line.h"
#include "file_choice.h"
#include "file_image.h"
#include "finish_swap.h"
#include "help.h"
#include "message_box.h"
#include "notice.h"
#include "number_text.h"
#include "own_calls.h"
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
    uint32_t deliveries = 0;    // run so far, this one included
    uint64_t earlierBytes = 0;  // of the files that went over whole before this one
};

// The sizes the files have now: the four parts of a complete backup, else the one file. The
// progress counts on them, and a broken transfer tells how far it got of them.
std::vector<uint32_t> SizesToSend(const RunParameters& run) {
    if (run.mode != kCompleteBackup) {
        return {FileSizeNow(run.fileName)};
    }
    std::vector<uint32_t> sizes;
    for (uint32_t part = 0; part < kPartCount; ++part) {
        sizes.push_back(FileSizeNow(PartPath(run.fileName, part)));
    }
    return sizes;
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
        ++last.deliveries;
        if (run.mode != kCompleteBackup) {
            return last;
        }
        bool nextPartFollows = RaisePartCharacter(run.fileName);
        if (!DeliveryIsComplete(last.result, last.dataLength) || !nextPartFollows) {
            return last;
        }
        last.earlierBytes += last.dataLength;
        NextProgressFile();
    }
}

// Below the box of a broken transfer: how far it got, in the units the progress showed, and
// what to do next.
std::string BrokenSendExplanation(TransferMode mode, const LastDelivery& last,
                                  const std::vector<uint32_t>& sizes, uint32_t taken) {
    uint64_t total = 0;
    for (uint32_t size : sizes) {
        total += size;
    }
    if (mode != kCompleteBackup) {
        return Ansi("Do ZELa přešlo ") + SizeText(taken) + " z " + SizeText(last.dataLength) +
               Ansi(". Zkontrolujte kabel a převodník a soubor pošlete znovu.");
    }
    // The parts go from the first, so the delivery that broke is the part's number.
    BrokenPart broken;
    broken.part = last.deliveries;
    broken.partBytes = taken;
    broken.partSize = last.dataLength;
    broken.bytes = last.earlierBytes + taken;
    broken.totalBytes = total;
    return BrokenPartSentence(TransferDirection::ToDevice, broken) +
           Ansi(
               " ZEL právě obnovoval své paměti ze zálohy a obnova nedoběhla: zkontrolujte "
               "kabel a převodník a pošlete celou zálohu znovu; obnova je hotová, až přenos "
               "skončí hlášením o úspěchu.");
}

void ShowOutcome(TransferMode mode, const LastDelivery& last, const std::vector<uint32_t>& sizes) {
    uint32_t seekStart = SeekStart(last.result);
    if (DeliveryIsComplete(last.result, last.dataLength)) {
        ShowBox(Ansi("Soubor byl úspěšně přenesen!"), kStyleSuccess);
        return;
    }
    uint32_t taken =
        seekStart < last.result.sendPosition ? last.result.sendPosition - seekStart : 0;
    ExplainBelowNextBox(BrokenSendExplanation(mode, last, sizes, taken));
    if (taken > 0) {
        ShowBox(JoinText({Ansi("POZOR! Do ZELa přeneseno pouze "),
                          NumberText(static_cast<int32_t>(taken)), Ansi(" bajtů!")}),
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
    ConfirmModeOfName(run.mode, run.fileName);
    if (run.mode == kCompleteBackup) {
        run.fileName = PartPath(run.fileName, 0);
        // A backup that a killed run left half swapped is made whole before it is read.
        FinishSwapOfBackup(run.fileName);
    }
    // Nothing came: a person who chose another adapter may try again on it at once.
    for (bool again = false;; again = true) {
        HANDLE port = OpenPort(portName, PortProfile::Send);
        if (instructionBox || again) {
            ShowInstructionBox(Program::Zelpush, run.mode);
        }
        TransferStatistics statistics = StartTransfer();
        std::vector<uint32_t> sizes = SizesToSend(run);
        StartProgress(sizes, run.mode == kCompleteBackup ? 0 : -1);
        LastDelivery last = SendFiles(port, run, statistics);
        EndProgress();
        FinishTransfer(statistics);
        ClosePort(port);
        ShowOutcome(run.mode, last, sizes);
        ShowStatisticsReport(statistics);
        if (!ChooseAnotherPortAndTryAgain()) {
            return 0;
        }
    }
}
