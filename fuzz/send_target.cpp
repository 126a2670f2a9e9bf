// The send state machine (DeliverImage) against a device that may say anything: seeks to any
// block index (inside the file, past it, far past it), requests, refusals, stray bytes, a
// seek cut short, silence at any point.
//
// Input: byte 0 chooses the transfer mode, bytes 1 and 2 the data length (low byte first),
// byte 3 the length of the file name that follows (its name goes into a text's name block);
// the rest is what the device says. Past the input the line is gone, which ends the delivery
// as a time-out would.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fake_line.h"
#include "program_identity.h"
#include "send_protocol.h"

const Program kThisProgram = Program::Zelpush;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    TransferMode mode = static_cast<TransferMode>(1 + data[0] % 3);
    uint32_t dataLength = data[1] | (uint32_t{data[2]} << 8);
    size_t nameLength = std::min<size_t>(data[3] % 64, size - 4);
    std::string fileName(reinterpret_cast<const char*>(data + 4), nameLength);
    size_t said = 4 + nameLength;

    // As LoadFileImage gives it: the data padded with zeros to whole blocks, on the heap, so
    // that a sanitizer sees any byte read past it.
    uint32_t padded = (dataLength + 127) / 128 * 128;
    std::unique_ptr<uint8_t[]> image(new uint8_t[padded]());
    for (uint32_t i = 0; i < dataLength; ++i) {
        image[i] = static_cast<uint8_t>(i * 7 + 1);
    }

    FakeLine line;
    // No time-out at all: a read waits until its bytes are in or the line is gone, so that the
    // run depends on the input alone.
    COMMTIMEOUTS timeouts{0, 0, 0, 0, 0};
    OpenFakeLine(line, LineKind::Stream,
                 {std::string(reinterpret_cast<const char*>(data + said), size - said)}, timeouts);
    TransferStatistics statistics = StartTransfer();
    DeliveryResult result =
        DeliverImage(line.port, image.get(), dataLength, mode, fileName, statistics);
    FinishTransfer(statistics);
    CloseFakeLine(line, true);

    // Every block went out whole, each with a count the block can hold.
    FUZZ_CHECK(line.heard.size() == size_t{statistics.blocks} * 129);
    for (size_t at = 0; at < line.heard.size(); at += 129) {
        uint32_t count = static_cast<uint8_t>(line.heard[at]);
        FUZZ_CHECK(count <= 128);
        // File data come from the image unchanged: the pattern goes up by 7 from byte to byte.
        for (uint32_t i = 1; i < count; ++i) {
            FUZZ_CHECK(static_cast<uint8_t>(line.heard[at + 1 + i] - line.heard[at + i]) == 7);
        }
    }
    FUZZ_CHECK(statistics.repeats <= statistics.blocks);
    FUZZ_CHECK(result.sendPosition <= std::max(dataLength, SeekStart(result)));
    FUZZ_CHECK(result.sendPosition - SeekStart(result) <= uint64_t{statistics.blocks} * 128);
    FUZZ_CHECK(statistics.endTick != statistics.startTick);
    return 0;
}
