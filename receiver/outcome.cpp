#include "outcome.h"

#include "backup_image.h"
#include "end_frame_name.h"
#include "message_box.h"
#include "notice.h"
#include "program_identity.h"
#include "received_files.h"
#include "save_dialog.h"
#include "short_text.h"
#include "targets.h"
#include "transfer_mode.h"

namespace {

NumberedMessage SaveFailure(const char* prefix, const std::string& path) {
    return FailureMessage(Ansi(prefix), path, static_cast<int32_t>(GetLastError()));
}

// The receive target, and for a complete backup the last part with it.
std::string SavedParts(const ReceiverRun& run) {
    std::string last = PartPath(run.receiveTarget, kPartCount - 1);
    if (run.mode != kCompleteBackup || last == run.receiveTarget) {
        return run.receiveTarget;
    }
    return JoinText({run.receiveTarget, Ansi(" až "), last});
}

// Until the file is saved or the user agrees to throw it away.
void SaveLoop(ReceiverRun& run) {
    for (;;) {
        if (ShowSaveDialog(run, Ansi("Soubor z ZELa uložit jako"))) {
            if (MoveReceivedFile(StagingPathOf(run.receiveTarget), run.proposedName, FALSE)) {
                return;
            }
            ShowBox(SaveFailure("CHYBA! Nelze uložit soubor ", run.proposedName), kStyleError);
        } else if (ShowBox(
                       Ansi("POZOR! Přenesený soubor nebyl uložen!\n\nOpravdu jej chcete zahodit?"),
                       kStyleWarningQuestionNoByDefault) == IDYES) {
            DeleteReceiveTargets();
            return;
        }
    }
}

void HandleCompleteTransfer(ReceiverRun& run, const TransferOutcome& outcome) {
    if (!PutReceivedInPlace(run.receiveTarget, run.mode)) {
        return;
    }
    const std::string received = Ansi("Soubor byl úspěšně přijat!");
    if (!IsTemporaryFile(run.receiveTarget)) {
        NoteBelowNextBox(JoinText({Ansi("Uloženo jako "), SavedParts(run)}));
        ShowBox(received, kStyleSuccess);
        return;
    }
    run.proposedName = NameFromEndFrame(outcome.frame, run.mode);
    // Saved without asking only where nothing is replaced; otherwise the dialog decides.
    if (!run.proposedName.empty() && !run.hint &&
        MoveReceivedFile(StagingPathOf(run.receiveTarget), run.outputFolder + run.proposedName,
                         TRUE)) {
        NoteBelowNextBox(JoinText({Ansi("Uloženo jako "), run.outputFolder + run.proposedName}));
        ShowBox(received, kStyleSuccess);
        return;
    }
    SaveLoop(run);
}

void HandleIncompleteText(ReceiverRun& run, uint32_t byteCount) {
    std::string question = JoinText({Ansi("POZOR! Z\u00A0ZELa bylo přijato pouze "),
                                     NumberText(static_cast<int32_t>(byteCount)),
                                     Ansi(" bajtů!\n\nChcete neúplný soubor uložit?")});
    if (ShowBox(question, kStyleWarningQuestion) != IDYES) {
        DeleteReceiveTargets();
        return;
    }
    // The temporary file's path would start the dialog in the private temporary folder, under a
    // name that the desktop's chooser reads as a home folder: the output folder and a plain
    // name instead.
    run.proposedName = IsTemporaryFile(run.receiveTarget) ? DateName() : run.receiveTarget;
    if (!ShowSaveDialog(run, Ansi("Neúplný soubor z ZELa uložit jako"))) {
        DeleteReceiveTargets();
        return;
    }
    if (MoveReceivedFile(StagingPathOf(run.receiveTarget), run.proposedName, FALSE)) {
        return;
    }
    ShowBox(SaveFailure("POZOR! Nelze uložit soubor ", run.proposedName), kStyleWarning);
    // The received part stays as the receive target, but never in place of a file that was
    // there before the run: then it stays beside it, and the user is told where.
    std::string kept = KeepIncompleteText(run.receiveTarget);
    ShowNotice(ProgramTitle(kThisProgram),
               JoinText({Ansi("Přijatá data zůstala v souboru "), kept}));
}

}  // namespace

void HandleTransferOutcome(ReceiverRun& run, const TransferOutcome& outcome) {
    if (outcome.outcome == ReceptionEnd::Complete) {
        HandleCompleteTransfer(run, outcome);
    } else if (outcome.byteCount == 0) {
        DeleteReceiveTargets();
        ShowBox(Ansi("POZOR! Z\u00A0ZELa nepřišla žádná data!"), kStyleWarning);
    } else if (run.mode != kTextMode) {
        // A broken backup must not end as silently as one that worked.
        DeleteReceiveTargets();
        ShowBox(JoinText({Ansi("POZOR! Z\u00A0ZELa bylo přijato pouze "),
                          NumberText(static_cast<int32_t>(outcome.byteCount)),
                          Ansi(" bajtů, pak se přenos přerušil!\n\nNic nebylo uloženo; soubory, "
                               "které zde byly dříve, zůstaly beze změny.")}),
                kStyleWarning);
    } else {
        HandleIncompleteText(run, outcome.byteCount);
    }
}
