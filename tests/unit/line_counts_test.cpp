// The line's error counts: which kinds rose between two readings, the fault that tests put in
// them, a port that keeps none, and the texts that name them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "line_counts.h"
#include "line_errors.h"
#include "pseudo_terminal.h"
#include "short_text.h"
#include "text_boundary.h"

namespace {

// RisenErrors is expected to set one flag for each field that differs between the two readings,
// the fields standing for frame, overrun, receive overflow, parity and break in that order; so {6,
// 2, 7, 1, 1} against {4, 0, 7, 1, 0} differs in the first, second and fifth and gives CE_FRAME |
// CE_OVERRUN | CE_BREAK.
TEST(LineCounts, EachCountThatChangedIsItsKind) {
    LineCounts before{4, 0, 7, 1, 0};
    EXPECT_EQ(RisenErrors(before, before), 0u);
    struct Case {
        LineCounts now;
        DWORD errors;
    };
    for (const Case& c : {
             Case{{5, 0, 7, 1, 0}, CE_FRAME},
             Case{{4, 1, 7, 1, 0}, CE_OVERRUN},
             Case{{4, 0, 9, 1, 0}, CE_RXOVER},
             Case{{4, 0, 7, 2, 0}, CE_RXPARITY},
             Case{{4, 0, 7, 1, 3}, CE_BREAK},
             Case{{6, 2, 7, 1, 1}, CE_FRAME | CE_OVERRUN | CE_BREAK},
         }) {
        EXPECT_EQ(RisenErrors(before, c.now), c.errors);
    }
    // The driver's int counts wrap round; a wrapped count still rose.
    EXPECT_EQ(RisenErrors({0xFFFFFFFFu, 0, 0, 0, 0}, {0, 0, 0, 0, 0}), CE_FRAME);
}

// An entry is kind@from, kind@from-to, or kind@from- with no end, which becomes UINT64_MAX; one
// bad entry, such as a reversed range like 9-3 or an empty entry after a trailing comma, refuses
// the whole list rather than keeping the entries before it.
TEST(LineCounts, FaultListIsParsedOrRefusedWhole) {
    std::optional<std::vector<LineFault>> faults =
        ParseLineFaults("frame@300,overrun@10-20,break@5-");
    ASSERT_TRUE(faults);
    ASSERT_EQ(faults->size(), 3u);
    EXPECT_EQ((*faults)[0].kind, CE_FRAME);
    EXPECT_EQ((*faults)[0].from, 300u);
    EXPECT_EQ((*faults)[0].to, 300u);
    EXPECT_EQ((*faults)[1].kind, CE_OVERRUN);
    EXPECT_EQ((*faults)[1].to, 20u);
    EXPECT_EQ((*faults)[2].kind, CE_BREAK);
    EXPECT_EQ((*faults)[2].to, UINT64_MAX);
    for (const char* bad : {"", "frame", "frame@", "noise@3", "frame@x", "frame@9-3", "frame@1,",
                            "frame@-4", "parity@1-2-3"}) {
        EXPECT_FALSE(ParseLineFaults(bad)) << bad;
    }
}

// A read is given by its first byte and its length, and each fault whose bytes it overlaps adds
// one to its kind's count: parity@129- rises on bytes 129 to 192 and again on 193 to 392, which
// also hold frame's byte 300, while bytes 393 to 402 leave frame at 1.
TEST(LineCounts, FaultRaisesOncePerReadThatTouchesItsBytes) {
    std::vector<LineFault> faults = *ParseLineFaults("frame@300,parity@129-");
    LineCounts counts;
    RaiseFaultCounts(faults, 0, 129, counts);  // bytes 0 to 128: nothing
    EXPECT_EQ(RisenErrors({}, counts), 0u);
    RaiseFaultCounts(faults, 129, 0, counts);  // a read of nothing touches no byte
    EXPECT_EQ(RisenErrors({}, counts), 0u);
    RaiseFaultCounts(faults, 129, 64, counts);
    EXPECT_EQ(counts.parity, 1u);
    EXPECT_EQ(counts.frame, 0u);
    RaiseFaultCounts(faults, 193, 200, counts);  // 193 to 392 holds byte 300
    EXPECT_EQ(counts.parity, 2u);
    EXPECT_EQ(counts.frame, 1u);
    RaiseFaultCounts(faults, 393, 10, counts);
    EXPECT_EQ(counts.frame, 1u);
}

// The slave end of a pseudo-terminal has no driver error counts, so DriverLineCounts gives nothing
// for it rather than a reading of zeros.
TEST(LineCounts, PseudoTerminalKeepsNone) {
    PseudoTerminal line;
    int slave = OpenSlave(line);
    ASSERT_GE(slave, 0);
    EXPECT_FALSE(DriverLineCounts(slave));
    close(slave);
}

// The texts come in Windows-1250 and are compared after Utf8FromAnsi; kinds are named in a fixed
// order, frame before overrun whatever order the flags were joined in, and only lineRepeats, not
// repeats, produce a text.
TEST(LineErrorTexts, NameTheKindsAndTheRepeats) {
    EXPECT_EQ(LineErrorKinds(0), "");
    EXPECT_EQ(Utf8FromAnsi(LineErrorKinds(CE_OVERRUN | CE_FRAME)),
              "rámcová chyba, přetečení přijímače");
    TransferStatistics clean;
    clean.repeats = 3;  // repeats for short frames are no line errors
    EXPECT_EQ(LineRepeatsText(clean), "");
    EXPECT_EQ(LineAdviceText(clean, true), "");
    TransferStatistics noisy;
    noisy.lineRepeats = 2;
    noisy.lineErrors = CE_RXPARITY | CE_BREAK | CE_RXOVER;
    EXPECT_EQ(Utf8FromAnsi(LineRepeatsText(noisy)),
              "Bloků opakovaných kvůli chybě linky: 2 (chyba parity, přetečení vyrovnávací paměti, "
              "přerušení linky (break)).");
    noisy.lineErrors = CE_FRAME | CE_RXPARITY | CE_OVERRUN | CE_RXOVER | CE_BREAK;
    // Every kind at once still fits a short text, whole.
    for (bool whole : {true, false}) {
        std::string advice = Utf8FromAnsi(LineAdviceText(noisy, whole));
        EXPECT_NE(advice.find("(rámcová chyba, "), std::string::npos) << advice;
        EXPECT_NE(advice.find("Kabel nebo převodník"), std::string::npos) << advice;
        EXPECT_EQ(advice.back(), '.') << advice;
        EXPECT_EQ(advice.find("data jsou celá") != std::string::npos, whole) << advice;
    }
}

}  // namespace
