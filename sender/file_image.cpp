/*
 * Reads a file whole into a buffer padded with zeros to the next block boundary, and looks up a
 * file's current size. LoadFileImage opens the file and takes its 32-bit size. It then allocates
 * the padded buffer, reads, closes, and fills the tail past the bytes actually read with zeros; a
 * short read asks whether to go on. FileSizeNow repeats the open and size query without any
 * message, returning 0 on failure.
 */
#include "file_image.h"

#include <algorithm>
#include <new>

#include "file_io.h"
#include "io_result_code.h"
#include "message_box.h"
#include "name_block.h"
#include "number_text.h"
#include "run_end.h"
#include "short_text.h"
#include "win32.h"

namespace {

HANDLE OpenToRead(const std::string& fileName) {
    HANDLE file = CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened stops the run, with its Windows error shown as an I/O result
    // code.
    if (file == INVALID_HANDLE_VALUE) {
        Fatal(FailureMessage(Ansi("CHYBA! Nelze otevřít soubor "), fileName,
                             IoResultCode(GetLastError())));
    }
    return file;
}

uint32_t SizeOrStop(HANDLE file, bool& fits) {
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    // INVALID_FILE_SIZE can also be a real low half of a large size, so only a nonzero last error
    // counts as a failure.
    if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
        RuntimeErrorStop(IoResultCode(GetLastError()));
    }
    // A file of 4 GiB or more has no 32-bit image; its size cut to 32 bits would send a part
    // of it as if it were the whole.
    fits = high == 0;
    return size;
}

}  // namespace

FileImage LoadFileImage(const std::string& fileName) {
    HANDLE file = OpenToRead(fileName);
    bool fits = false;
    FileImage image;
    image.size = SizeOrStop(file, fits);
    // The rounding is done in 64 bits so that a size near 4 GiB cannot wrap: with 128-byte blocks,
    // a size of 300 gives 384 and a size of 0 gives 0.
    uint64_t padded = (uint64_t{image.size} + kBlockSize - 1) / kBlockSize * kBlockSize;
    if (fits) {
        // If the size does not fit, bytes stays null and the out-of-memory message below follows.
        // Nothrow also turns a failed allocation into null.
        image.bytes.reset(new (std::nothrow) uint8_t[padded]);
    }
    if (!image.bytes) {
        Fatal(Ansi("CHYBA! Nedostatek paměti pro načtení souboru!"));
    }
    image.dataLength = ReadOrStop(file, image.bytes.get(), image.size);
    CloseOrStop(file);
    // The fill starts at dataLength, not size, so after a short read every byte past the data is
    // zero.
    std::fill(image.bytes.get() + image.dataLength, image.bytes.get() + padded, uint8_t{0});
    // Only an explicit No ends the run; any other answer sends the bytes that were read.
    if (image.dataLength != image.size &&
        ShowBox(JoinText({Ansi("POZOR! Ze souboru bylo načteno pouze "),
                          NumberText(static_cast<int32_t>(image.dataLength)),
                          Ansi(" bajtů! Pokračovat v přenosu?")}),
                kStyleWarningQuestionNoByDefault) == IDNO) {
        EndRun();
    }
    return image;
}

uint32_t FileSizeNow(const std::string& fileName) {
    HANDLE file = CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    CloseHandle(file);
    // A size of 4 GiB or more, or a failed query, also gives 0.
    return size == INVALID_FILE_SIZE || high != 0 ? 0 : size;
}
