#include "section_files.h"

#include "file_io.h"
#include "file_name.h"
#include "io_result_code.h"
#include "message_box.h"
#include "messages.h"

std::string SectionFileName(const BackupImage& image, uint32_t index) {
    std::string name = EntryName(image, index) + ".zel";
    // Over the whole length, so that a zero byte inside the name does not cut it.
    OemToCharBuffA(name.data(), name.data(), static_cast<DWORD>(name.size()));
    // The name comes from the backup file: no separator or forbidden character may stay.
    return CleanFileName(name);
}

SplitCount WriteSectionFiles(const BackupImage& image, const std::string& folder) {
    SplitCount count;
    for (uint32_t index = 0; EntryDescribesSection(image, index); ++index) {
        ++count.found;
        // Built whole: a path too long to hold fails to be created, it is never cut.
        std::string path = folder + SectionFileName(image, index);
        // A broken entry costs its own file only: the walk goes on to the directory's end.
        if (!SectionIsIntact(image, index)) {
            // Shown as Windows' number for data that break their layout.
            ShowBox(CannotCreateFileMessage(path, ERROR_INVALID_DATA), kStyleWarning);
            continue;
        }
        // Never through a link in the folder: it could point at any file outside it.
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            ShowBox(CannotCreateFileMessage(path, IoResultCode(GetLastError())), kStyleWarning);
            continue;
        }
        Block header = SectionHeader(image, index);
        WriteOrStop(file, header.data(), static_cast<uint32_t>(header.size()));
        SectionBytes data = SectionData(image, index);
        WriteOrStop(file, data.data, data.size);
        CloseOrStop(file);
        ++count.written;
    }
    return count;
}
