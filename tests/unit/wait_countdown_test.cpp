// The wait for the device as the status shows it: quiet for the first second, then the whole
// seconds left, drawn again only when they change.
#include "wait_countdown.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(WaitCountdown, ShowsTheSecondsLeftOnlyAfterASecondOfQuietAndOnlyWhenTheyChange) {
    WaitCountdown countdown;
    EXPECT_EQ(TickWaitCountdown(countdown, 0), std::nullopt);  // no wait announced
    ArmWaitCountdown(countdown, 10'000, "Čekám ", 5'000, " s");
    struct Case {
        int64_t nowMs;
        std::optional<std::string> shown;
    };
    const Case cases[] = {
        {10'999, std::nullopt},  // still the first second
        {11'000, "Čekám 4 s"},   // 4000 ms left
        {11'200, std::nullopt},  // 3800 ms: still 4 shown
        {12'500, "Čekám 3 s"},   // 2500 ms rounds up
        {16'000, "Čekám 0 s"},   // past the deadline
        {17'000, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TickWaitCountdown(countdown, c.nowMs), c.shown) << "at " << c.nowMs;
    }
}

TEST(WaitCountdown, AWaitAnnouncedAgainKeepsItsStartButTakesTheNewDeadlineAndTexts) {
    WaitCountdown countdown;
    ArmWaitCountdown(countdown, 0, "a", 10'000, "b");
    ArmWaitCountdown(countdown, 900, "c", 3'000, "d");  // still quiet since 0
    EXPECT_EQ(TickWaitCountdown(countdown, 1'000), "c3d");
    countdown.armed = false;  // the device answered
    EXPECT_EQ(TickWaitCountdown(countdown, 2'000), std::nullopt);
    ArmWaitCountdown(countdown, 2'000, "e", 9'000, "f");  // a new wait: quiet from now
    EXPECT_EQ(TickWaitCountdown(countdown, 2'500), std::nullopt);
    EXPECT_EQ(TickWaitCountdown(countdown, 3'000), "e8f");
}
