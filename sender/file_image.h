// A file to send, read whole into memory before its delivery starts. Zeros follow its data up
// to the next multiple of 128, so that every block goes out straight from the image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct FileImage {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 0;        // as the file system reports it
    uint32_t dataLength = 0;  // bytes actually read
};

// Ends the run when the file cannot be opened or held, or when the user will not go on with
// fewer bytes than its size.
FileImage LoadFileImage(const std::string& fileName);

// The size the file has now, 0 when it cannot be opened (loading it reports that).
uint32_t FileSizeNow(const std::string& fileName);
