/*
 * Holds what every program shares: the box titled by the program, the ways a run ends, and the
 * number a failed file call shows. An early end first runs the one cleanup set by BeforeEarlyEnd,
 * then ends the process: EndRun with code 0, RuntimeErrorStop with the error number.
 */
#include "frame.h"

#include <cstdio>
#include <utility>

#include "short_text.h"

std::string ProgramTitle(Program program) {
    switch (program) {
        case Program::Zelpull:
            return Ansi("Příjem souboru z ZELa");
        case Program::Zelpush:
            return Ansi("Přenos souboru do ZELa");
        default:
            return Ansi("Rozdělení celkové zálohy ZELa");
    }
}

int ShowBox(const std::string& text, UINT style) {
    return MessageBoxA(nullptr, text.c_str(), ProgramTitle(kThisProgram).c_str(),
                       style | MB_SETFOREGROUND);
}

std::string NumberText(int32_t value) {
    return std::to_string(value);
}

void Fatal(const std::string& text) {
    ShowBox(text, kStyleError);
    EndRun();
}

namespace {

void (*earlyEndCleanup)() = nullptr;

void CleanUpBeforeEnd() {
    if (earlyEndCleanup != nullptr) {
        // The pointer is cleared before the call, so a cleanup that itself ends the run does not
        // run a second time.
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

int32_t IoResultCode(DWORD windowsError) {
    // E.g. Windows error 21 is shown as 152.
    if (windowsError >= 19 && windowsError <= 31) {
        return static_cast<int32_t>(windowsError) + 131;
    }
    if (windowsError == ERROR_SHARING_VIOLATION) {
        return ERROR_ACCESS_DENIED;
    }
    return static_cast<int32_t>(windowsError);
}

void RuntimeErrorStop(int32_t errorNumber) {
    // The return address of this call, cut to 32 bits, tells where in the caller the stop came
    // from.
    auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %d at 0x%08X", errorNumber, address);
    MessageBoxA(nullptr, text, "Error", 0);
    CleanUpBeforeEnd();
    ExitProcess(static_cast<UINT>(errorNumber));
}
