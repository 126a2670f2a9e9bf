// The speed a port really runs at: a UART's whole divisor, the 2 % a UART tolerates, and a
// line that makes any speed (a pseudo-terminal) left without a word.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "explanation.h"
#include "line_speed.h"
#include "pseudo_terminal.h"

namespace {

TEST(LineSpeed, UartRunsAtTheNearestWholeDivisor) {
    struct Case {
        uint32_t baseBaud, asked, real;
    };
    for (Case c : {
             Case{115200, 76800, 57600},    // divisor 1.5 becomes 2
             Case{115200, 57600, 57600},    // exact
             Case{115200, 19200, 19200},    // exact
             Case{115200, 230400, 115200},  // faster than the clock: divisor 1
             Case{115200, 50000, 57600},    // 2.3 becomes 2
             Case{3000000, 76800, 76923},   // a fast clock comes close
         }) {
        SCOPED_TRACE(std::to_string(c.baseBaud) + "/" + std::to_string(c.asked));
        EXPECT_EQ(UartSpeed(c.baseBaud, c.asked), c.real);
    }
}

TEST(LineSpeed, OffBeyondTwoPercentEitherWay) {
    struct Case {
        uint32_t real, asked;
        bool off;
    };
    for (Case c : {
             Case{57600, 76800, true},
             Case{115200, 76800, true},
             Case{76923, 76800, false},
             Case{98000, 100000, false},
             Case{97999, 100000, true},
             Case{102000, 100000, false},
             Case{102001, 100000, true},
         }) {
        SCOPED_TRACE(std::to_string(c.real) + " for " + std::to_string(c.asked));
        EXPECT_EQ(SpeedIsOff(c.real, c.asked), c.off);
    }
}

TEST(LineSpeed, AdviceNamesThePortBothSpeedsAndTheSetting) {
    setenv("ZEL_INI", "/etc/zel/win.ini", 1);
    std::string advice = OffSpeedAdvice("ttyS1", 76800, 57600);
    unsetenv("ZEL_INI");
    for (const char* part : {"ttyS1", "76800 Bd", "57600 Bd", "Bios", "/etc/zel/win.ini"}) {
        EXPECT_NE(advice.find(part), std::string::npos) << part << " in " << advice;
    }
}

// A pseudo-terminal has no UART and reports the speed it was set to: nothing to say.
TEST(LineSpeed, LineThatMakesAnySpeedGetsNoWord) {
    PseudoTerminal line;
    int slave = OpenSlave(line);
    ASSERT_GE(slave, 0);
    TakeExplanation();
    ExplainOffSpeed(slave, "pts", 38400);
    EXPECT_EQ(TakeExplanation(), "");
    close(slave);
}

}  // namespace
