/*
 * Keeps one countdown's state between calls: arming sets the deadline and texts, and ticking turns
 * them into a status text only when the shown seconds change.
 */
#include "wait_countdown.h"

namespace {

constexpr int64_t kQuietBeforeCountdownMs = 1000;

}  // namespace

void ArmWaitCountdown(WaitCountdown& countdown, int64_t nowMs, const std::string& lead,
                      uint32_t waitMs, const std::string& tail) {
    if (!countdown.armed) {
        countdown.armed = true;
        countdown.since = nowMs;
        // -1 never equals a computed count, so the first tick after the quiet always returns a
        // text.
        countdown.shownSeconds = -1;
    }
    countdown.deadline = nowMs + waitMs;
    countdown.lead = lead;
    countdown.tail = tail;
}

std::optional<std::string> TickWaitCountdown(WaitCountdown& countdown, int64_t nowMs) {
    if (!countdown.armed || nowMs - countdown.since < kQuietBeforeCountdownMs) {
        return std::nullopt;
    }
    // Seconds left round up: 2001 ms left gives 3 and 1000 gives 1, while a passed deadline gives
    // 0.
    int64_t left = countdown.deadline > nowMs ? (countdown.deadline - nowMs + 999) / 1000 : 0;
    if (left == countdown.shownSeconds) {
        return std::nullopt;
    }
    countdown.shownSeconds = left;
    return countdown.lead + std::to_string(left) + countdown.tail;
}
