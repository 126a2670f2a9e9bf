/*
 * Builds the sentence that tells where a complete backup's transfer broke, choosing its wording by
 * direction.
 */
#include "broken_transfer.h"

#include "progress.h"
#include "short_text.h"

std::string BrokenPartSentence(TransferDirection direction, const BrokenPart& broken) {
    const bool toDevice = direction == TransferDirection::ToDevice;
    std::string text = Ansi("Přenos se přerušil v části ") + std::to_string(broken.part) +
                       Ansi(toDevice ? " ze 4, z níž do ZELa přešlo " : " ze 4, z níž přišlo ") +
                       SizeText(broken.partBytes);
    // Without a known size of the part, the sentence tells only what of the part went over.
    if (broken.partSize) {
        text += " z " + SizeText(*broken.partSize);
    }
    return text + Ansi(toDevice ? "; celkem přešlo " : "; celkem přišlo ") +
           SizeText(broken.bytes) + " z " + SizeText(broken.totalBytes) + ".";
}
