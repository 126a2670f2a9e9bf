/*
 * Wraps ReadFile, WriteFile and CloseHandle so that a failure ends the run through
 * RuntimeErrorStop with the IoResultCode of the Windows error. A BufferedFile gathers writes in
 * its string and hands them to WriteOrStop once 4096 bytes or more have gathered, and again at its
 * close.
 */
#include "file_io.h"

#include "error_numbers.h"
#include "io_result_code.h"
#include "run_end.h"

namespace {

constexpr size_t kWriteBufferSize = 4096;

}  // namespace

void WriteOrStop(HANDLE file, const void* data, uint32_t size) {
    DWORD written = 0;
    if (!WriteFile(file, data, size, &written, nullptr)) {
        RuntimeErrorStop(IoResultCode(GetLastError()));
    }
    // A call that succeeds yet writes fewer bytes than asked still stops, with kShortWriteError.
    if (written != size) {
        RuntimeErrorStop(kShortWriteError);
    }
}

uint32_t ReadOrStop(HANDLE file, void* data, uint32_t size) {
    DWORD read = 0;
    if (!ReadFile(file, data, size, &read, nullptr)) {
        RuntimeErrorStop(IoResultCode(GetLastError()));
    }
    // Fewer bytes than asked, down to 0, is no failure: it marks the end of the file.
    return read;
}

void CloseOrStop(HANDLE file) {
    if (!CloseHandle(file)) {
        RuntimeErrorStop(IoResultCode(GetLastError()));
    }
}

void WriteBuffered(BufferedFile& file, const void* data, uint32_t size) {
    file.buffer.append(static_cast<const char*>(data), size);
    // The gathered bytes go out together, so one write can pass 4096: 4000 buffered plus a
    // 128-byte block writes 4128.
    if (file.buffer.size() >= kWriteBufferSize) {
        WriteOrStop(file.handle, file.buffer.data(), static_cast<uint32_t>(file.buffer.size()));
        file.buffer.clear();
    }
}

void CloseBuffered(BufferedFile& file) {
    if (!file.buffer.empty()) {
        WriteOrStop(file.handle, file.buffer.data(), static_cast<uint32_t>(file.buffer.size()));
        file.buffer.clear();
    }
    CloseOrStop(file.handle);
    file.handle = INVALID_HANDLE_VALUE;
}
