#include "outcome.h"

#include "backup_image.h"
#include "end_frame_name.h"
#include "line_errors.h"
#include "message_box.h"
#include "notice.h"
#include "number_text.h"
#include "outcome_explanation.h"
#include "program_identity.h"
#include "received_files.h"
#include "save_dialog.h"
#include "short_text.h"
#include "staging_names.h"
#include "targets.h"
#include "transfer_mode.h"

namespace {

void NoteLineAdvice(const std::string& lineAdvice) {
    if (!lineAdvice.empty()) {
        NoteBelowNextBox(lineAdvice);
    }
}

NumberedMessage SaveFailure(const char* prefix, const std::string& path) {
    return FailureMessage(Ansi(prefix), path, static_cast<int32_t>(GetLastError()));
}

// The files the transfer wrote: the receive target, and in a complete backup the last part
// after it.
std::string SavedParts(const ReceiverRun& run, const TransferOutcome& outcome) {
    if (run.mode != kCompleteBackup || outcome.receptions < 2) {
        return run.receiveTarget;
    }
    std::string last = run.receiveTarget;
    for (uint32_t reception = 1; reception < outcome.receptions; ++reception) {
        RaisePartCharacter(last);
    }
    return JoinText({run.receiveTarget, Ansi(" až "), last});
}

// Until the file is saved or the user agrees to throw it away. Saved, it has no box of its
// own, so `lineAdvice` (if any) comes as a note.
void SaveLoop(const ReceiverRun& run, std::string proposedName, const std::string& lineAdvice) {
    for (;;) {
        if (std::optional<std::string> chosen =
                ShowSaveDialog(run, proposedName, Ansi("Soubor z ZELa uložit jako"))) {
            if (MoveReceivedFile(StagingPathOf(run.receiveTarget), *chosen, FALSE)) {
                if (!lineAdvice.empty()) {
                    ShowNotice(ProgramTitle(kThisProgram), lineAdvice);
                }
                return;
            }
            ShowBox(SaveFailure("CHYBA! Nelze uložit soubor ", *chosen), kStyleError);
            // The dialog comes back with the choice that failed, for the user to mend.
            proposedName = *chosen;
        } else if (ShowBox(
                       Ansi("POZOR! Přenesený soubor nebyl uložen!\n\nOpravdu jej chcete zahodit?"),
                       kStyleWarningQuestionNoByDefault) == IDYES) {
            DeleteStagingFiles();
            return;
        }
    }
}

void HandleCompleteTransfer(const ReceiverRun& run, const TransferOutcome& outcome) {
    if (!PutReceivedInPlace(run.receiveTarget, run.mode)) {
        return;
    }
    const std::string received = Ansi("Soubor byl úspěšně přijat!");
    const std::string lineAdvice = LineAdviceText(outcome.statistics, true);
    if (!IsTemporaryFile(run.receiveTarget)) {
        NoteBelowNextBox(JoinText({Ansi("Uloženo jako "), SavedParts(run, outcome)}));
        if (run.mode == kCompleteBackup && outcome.receptions < kPartCount) {
            ExplainBelowNextBox(ShortBackupNameExplanation(outcome));
        }
        NoteLineAdvice(lineAdvice);
        ShowBox(received, kStyleSuccess);
        return;
    }
    const std::string sentName = NameFromEndFrame(outcome.frame, run.mode);
    // Saved without asking only where nothing is replaced; otherwise the dialog decides.
    if (!sentName.empty() && !run.hint &&
        MoveReceivedFile(StagingPathOf(run.receiveTarget), run.outputFolder + sentName, TRUE)) {
        NoteBelowNextBox(JoinText({Ansi("Uloženo jako "), run.outputFolder + sentName}));
        NoteLineAdvice(lineAdvice);
        ShowBox(received, kStyleSuccess);
        return;
    }
    SaveLoop(run, sentName, lineAdvice);
}

void HandleIncompleteText(const ReceiverRun& run, uint32_t byteCount) {
    std::string question = JoinText({Ansi("POZOR! Z\u00A0ZELa bylo přijato pouze "),
                                     NumberText(static_cast<int32_t>(byteCount)),
                                     Ansi(" bajtů!\n\nChcete neúplný soubor uložit?")});
    if (ShowBox(question, kStyleWarningQuestion) != IDYES) {
        DeleteStagingFiles();
        return;
    }
    // The temporary file's path would start the dialog in the private temporary folder, under a
    // name that the desktop's chooser reads as a home folder: the output folder and a plain
    // name instead.
    std::optional<std::string> chosen =
        ShowSaveDialog(run, IsTemporaryFile(run.receiveTarget) ? DateName() : run.receiveTarget,
                       Ansi("Neúplný soubor z ZELa uložit jako"));
    if (!chosen) {
        DeleteStagingFiles();
        return;
    }
    if (MoveReceivedFile(StagingPathOf(run.receiveTarget), *chosen, FALSE)) {
        return;
    }
    ShowBox(SaveFailure("POZOR! Nelze uložit soubor ", *chosen), kStyleWarning);
    // The received part stays as the receive target, but never in place of a file that was
    // there before the run: then it stays beside it, and the user is told where.
    TellWhereReceivedDataStayed(KeepIncompleteText(run.receiveTarget));
}

}  // namespace

void HandleTransferOutcome(const ReceiverRun& run, const TransferOutcome& outcome) {
    if (outcome.end == ReceptionEnd::Broken) {
        NoteLineAdvice(LineAdviceText(outcome.statistics, false));  // below the warning
    }
    if (outcome.end == ReceptionEnd::Complete) {
        HandleCompleteTransfer(run, outcome);
    } else if (outcome.transferBytes == 0) {
        DeleteStagingFiles();
        ShowBox(Ansi("POZOR! Z\u00A0ZELa nepřišla žádná data!"), kStyleWarning);
    } else if (run.mode != kTextMode) {
        // A broken backup must not end as silently as one that worked.
        DeleteStagingFiles();
        ExplainBelowNextBox(BrokenBackupExplanation(run.mode, outcome));
        ShowBox(JoinText({Ansi("POZOR! Z\u00A0ZELa bylo přijato pouze "),
                          NumberText(static_cast<int32_t>(outcome.transferBytes)),
                          Ansi(" bajtů, pak se přenos přerušil!\n\nNic nebylo uloženo; soubory, "
                               "které zde byly dříve, zůstaly beze změny.")}),
                kStyleWarning);
    } else {
        HandleIncompleteText(run, outcome.byteCount);
    }
}
