/*
 * Reads zero-ended fields from a record file, and checks whether a field holds a decimal number
 * that fits 64 bits.
 */
#include "record_fields.h"

#include <cerrno>
#include <cstdlib>

std::vector<std::string> ReadRecordFields(HANDLE file, size_t limit) {
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    // The limit is checked only between reads, so up to 4095 bytes past it may be kept; a failed
    // read ends reading as end of file does.
    while (bytes.size() < limit && ReadFile(file, buffer, sizeof buffer, &read, nullptr) &&
           read > 0) {
        bytes.append(buffer, read);
    }
    std::vector<std::string> fields;
    // Bytes after the last zero byte form no field and are dropped: "A\0BC" gives only "A".
    for (size_t at = 0, end; (end = bytes.find('\0', at)) != std::string::npos; at = end + 1) {
        fields.push_back(bytes.substr(at, end - at));
    }
    return fields;
}

bool ParseRecordNumber(const std::string& text, uint64_t& number) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // A value past the largest is a damaged record, never a number cut to fit.
    errno = 0;
    // strtoull sets errno only on overflow, hence the reset before it.
    number = std::strtoull(text.c_str(), nullptr, 10);
    return errno != ERANGE;
}
