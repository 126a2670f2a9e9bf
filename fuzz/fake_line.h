// A serial port whose other end the fuzz input plays: a socket pair behind a HANDLE of the
// layer, so that the protocol code reads and writes through the layer's own ReadFile and
// WriteFile. What the device says is fixed before the call; what the program writes is read
// off by a thread of its own (and checked), so that no write ever blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "win32.h"

enum class LineKind {
    // Every read takes at most one record (the rest of a record longer than the read is
    // lost, as on a line that drops bytes); an empty record is a read that brings nothing.
    Records,
    // One stream of bytes: reads get what they ask for while bytes are left.
    Stream,
};

struct FakeLine {
    HANDLE port = INVALID_HANDLE_VALUE;  // the program's end
    int deviceFd = -1;
    std::vector<std::string> said;  // what the device says, in order
    std::string heard;              // what the program wrote, once the line is closed
    std::thread device;
};

// The line with the device's part; reads block until the device has said its next piece, and
// after its last piece every read fails at once, as a line that went away. The time-outs are
// those the port gets.
void OpenFakeLine(FakeLine& line, LineKind kind, std::vector<std::string> said,
                  const COMMTIMEOUTS& timeouts);

// Waits for the device's end once the program's end is closed (`closePort`: close it here).
void CloseFakeLine(FakeLine& line, bool closePort);

// Stops the process the way a fuzzer notices: a broken promise of the code under test.
[[noreturn]] void FuzzFailure(const char* what);
#define FUZZ_CHECK(condition)        \
    do {                             \
        if (!(condition))            \
            FuzzFailure(#condition); \
    } while (0)

// A folder of its own for the files a target writes, emptied by EmptyScratchFolder.
const std::string& ScratchFolder();
void EmptyScratchFolder();

// Every target's start, under libFuzzer and in the replay alike: a script-mode run with no
// transcript or capture, where boxes with an OK button only take no answer.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
// Every target's entry point, one input at a time: libFuzzer and the replay call it by name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
