// Where a complete backup's transfer broke, as both programs tell it below their box: the part,
// and what of it and of the whole backup went over, in the units the progress showed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class TransferDirection { FromDevice, ToDevice };

struct BrokenPart {
    uint32_t part = 0;                 // 1 to 4: the part that broke
    uint64_t partBytes = 0;            // of that part, that went over
    std::optional<uint64_t> partSize;  // of that part, where the sentence tells it
    uint64_t bytes = 0;                // of the whole backup, that went over
    uint64_t totalBytes = 0;           // of the whole backup
};

// "Přenos se přerušil v části 2 ze 4, z níž přišlo 1 kB; celkem přišlo 65 kB z 1,0 MB.", in the
// programs' code page; towards the device "z níž do ZELa přešlo …; celkem přešlo …".
std::string BrokenPartSentence(TransferDirection direction, const BrokenPart& broken);
