// Names that cross from the device or a file to the PC and back: the name block read from an
// end frame, the file name made of it, the cleaning of any name, and the name a text travels
// under. Whatever the bytes, a name stays one file name inside its folder.
//
// Input: its first 129 bytes are an end frame (count byte and block; shorter inputs are filled
// with zeros); the whole input is also a name to clean and a path to send.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "block_name.h"
#include "end_frame_name.h"
#include "fake_line.h"
#include "file_name.h"
#include "name_block.h"
#include "program_identity.h"
#include "transfer_mode.h"

const Program kThisProgram = Program::Zelpull;

namespace {

// No separator, no character a file name cannot hold, and no control character that would
// act on a terminal that shows the name.
bool IsOneFileName(const std::string& name) {
    return name.find_first_of(std::string("\"*/:<>?\\|\0", 10)) == std::string::npos &&
           std::none_of(name.begin(), name.end(), [](char c) {
               auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7F;
           });
}

bool EndsWithExtension(const std::string& name, const char* dotted) {
    size_t length = std::strlen(dotted);
    if (name.size() < length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        char c = name[name.size() - length + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != dotted[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FrameBuffer frame{};
    std::copy_n(data, std::min<size_t>(size, 129), frame.begin());
    std::string bytes(reinterpret_cast<const char*>(data), size);

    if (std::optional<std::string> name = ReadNameBlock(frame.data() + 1)) {
        FUZZ_CHECK(name->size() <= kNameFieldSize);
        FUZZ_CHECK(name->empty() || name->back() != ' ');
    }
    struct {
        TransferMode mode;
        const char* extension;
    } const kModes[] = {{kTextMode, ".txt"}, {kSectionBackup, ".zel"}};
    for (const auto& m : kModes) {
        std::string name = NameFromEndFrame(frame, m.mode);
        FUZZ_CHECK(name.size() <= kNameFieldSize + 4);
        FUZZ_CHECK(IsOneFileName(name));
        FUZZ_CHECK(name.empty() || EndsWithExtension(name, m.extension));
        FUZZ_CHECK(name != "." && name != "..");
    }

    std::string cleaned = CleanFileName(bytes);
    FUZZ_CHECK(cleaned.size() == bytes.size());
    FUZZ_CHECK(IsOneFileName(cleaned));

    std::string sentName = ChooseNameBlockName(bytes);
    FUZZ_CHECK(sentName.size() <= kNameFieldSize);
    Block block = BuildNameBlock(sentName);
    std::optional<std::string> back = ReadNameBlock(block.data());
    FUZZ_CHECK(back.has_value() && back->size() <= sentName.size());
    FUZZ_CHECK(std::all_of(block.begin() + 35, block.end(), [](uint8_t b) { return b == ' '; }));
    return 0;
}
