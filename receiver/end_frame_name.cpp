/*
 * Turns the name block in an end frame into a file name. A frame whose first byte is not zero, or
 * whose block reads as nothing or as an empty name, gives no name. Otherwise the name is cleaned
 * and gets the mode's extension unless it already ends with it.
 */
#include "end_frame_name.h"

#include "file_name.h"
#include "name_block.h"
#include "transfer_mode.h"

namespace {

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithExtension(const std::string& name, const std::string& extension) {
    // A dot must sit just before the extension; a name no longer than the extension can never
    // match it.
    if (name.size() < extension.size() + 1 || name[name.size() - extension.size() - 1] != '.') {
        return false;
    }
    for (size_t i = 0; i < extension.size(); ++i) {
        // Only the name's letters are lowered, so the extension matches whatever its case in the
        // name.
        if (AsciiLower(name[name.size() - extension.size() + i]) != extension[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string NameFromEndFrame(const FrameBuffer& frame, TransferMode mode) {
    if (frame[0] != 0) {
        return "";
    }
    std::optional<std::string> name = ReadNameBlock(frame.data() + 1);
    if (!name || name->empty()) {
        return "";
    }
    std::string cleaned = CleanFileName(*name);
    std::string extension = ExtensionTableEntry(mode);
    return EndsWithExtension(cleaned, extension) ? cleaned : cleaned + "." + extension;
}
