/*
 * Ends the run: fatal errors show an error box first, and every end path runs the one registered
 * cleanup before ExitProcess.
 */
#include "run_end.h"

#include <cstdio>
#include <utility>

#include "notice.h"
#include "win32.h"

void Fatal(const std::string& text) {
    ShowBox(text, kStyleError);
    EndRun();
}

void Fatal(const NumberedMessage& message) {
    ShowBox(message, kStyleError);
    EndRun();
}

namespace {

void (*earlyEndCleanup)() = nullptr;

void CleanUpBeforeEnd() {
    if (earlyEndCleanup != nullptr) {
        // The hook is cleared before it is called, so a cleanup that itself ends the run does not
        // run again.
        std::exchange(earlyEndCleanup, nullptr)();
    }
}

}  // namespace

void BeforeEarlyEnd(void (*cleanup)()) {
    earlyEndCleanup = cleanup;
}

void EndRun() {
    CleanUpBeforeEnd();
    ExitProcess(0);
}

void RuntimeErrorStop(int32_t errorNumber) {
    auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %d at 0x%08X", errorNumber, address);
    ExplainRuntimeErrorOfNextBox(errorNumber);
    MessageBoxA(nullptr, text, "Error", 0);
    CleanUpBeforeEnd();
    ExitProcess(static_cast<UINT>(errorNumber));
}
