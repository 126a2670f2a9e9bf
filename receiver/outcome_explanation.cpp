/*
 * Builds the texts Zelpull adds below a backup's box. For a broken complete backup, the sentence
 * from BrokenPartSentence comes first, with the part and its sizes. Every broken backup then gets
 * the advice to check the cable and repeat. For a short backup name, the text gives the rule that
 * the name must end in 0 and counts the parts that were not kept.
 */
#include "outcome_explanation.h"

#include "backup_image.h"
#include "broken_transfer.h"
#include "short_text.h"

std::string BrokenBackupExplanation(TransferMode mode, const TransferOutcome& outcome) {
    std::string text;
    if (mode == kCompleteBackup) {
        // The device sends its parts from the first, so the reception that broke is its part.
        BrokenPart broken;
        broken.part = outcome.receptions;
        broken.partBytes = outcome.byteCount;
        broken.bytes = outcome.transferBytes;
        broken.totalBytes = kImageSize;
        text = BrokenPartSentence(TransferDirection::FromDevice, broken) + " ";
    }
    return text + Ansi(
                      "Zkontrolujte kabel a převodník a přenos opakujte: spusťte příjem znovu "
                      "a na ZELu znovu zvolte zálohování.");
}

std::string ShortBackupNameExplanation(const TransferOutcome& outcome) {
    std::string text = Ansi(
        "Úplná záloha potřebuje jméno končící na 0 (například zaloha.ze0): jen tak dostanou "
        "všechny čtyři části svůj soubor. ");
    // The count is only added when parts were dropped.
    if (outcome.partsNotKept > 0) {
        uint32_t count = outcome.partsNotKept;
        text += Ansi("ZEL poslal ještě ") + std::to_string(count) +
                (count == 1 ? Ansi(" část, která se neuložila. ")
                            : Ansi(" části, které se neuložily. "));
    }
    return text + Ansi("Zálohu opakujte se jménem končícím na 0.");
}
