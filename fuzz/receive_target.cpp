// The receive state machine (ReceiveTransfer, one to four receptions of ReceiveFile) fed
// whatever a device may send: frames whole, cut, run together or missing, in any order.
//
// Input: byte 0 chooses the transfer mode, byte 1 the last character of the receive target
// (a complete backup from "0" gets up to four receptions); the rest is what the device says, as
// pieces of a length byte and that many bytes, one piece per read (length 0: a read that
// brings nothing). Past the input the line is gone, so the attempts run out and every
// reception ends. The target lies in a writable folder of its own, so that no creation fails
// (that failure ends the process by design and is covered by the flow tests).
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "backup_image.h"
#include "end_frame_name.h"
#include "fake_line.h"
#include "program_identity.h"
#include "receive_protocol.h"
#include "received_files.h"
#include "text_boundary.h"
#include "transfer_mode.h"

const Program kThisProgram = Program::Zelpull;

namespace {

std::vector<std::string> Pieces(const uint8_t* data, size_t size) {
    std::vector<std::string> pieces;
    for (size_t at = 0; at < size;) {
        size_t wanted = data[at++];
        size_t length = std::min(wanted, size - at);
        pieces.emplace_back(reinterpret_cast<const char*>(data + at), length);
        at += length;
    }
    return pieces;
}

// By its path in the programs' code page, as the layer names files.
long long FileSize(const std::string& path) {
    struct stat info;
    return stat(Utf8FromAnsi(path).c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    TransferMode mode = static_cast<TransferMode>(1 + data[0] % 3);
    // From "0" four parts, from "4", "x" or the highest character (which once wrapped round
    // to a zero byte) one.
    static const char kLastCharacters[] = "01234x\xFF";
    std::string target = ScratchFolder() + "/got" + kLastCharacters[data[1] % 7];

    FakeLine line;
    // Reads wait for the device's next piece, however long, so that the run depends on the
    // input alone and never on timing.
    COMMTIMEOUTS timeouts{MAXDWORD, MAXDWORD, MAXDWORD, 0, 0};
    OpenFakeLine(line, LineKind::Records, Pieces(data + 2, size - 2), timeouts);
    TransferOutcome outcome = ReceiveTransfer(line.port, mode, target);
    CloseFakeLine(line, false);  // ReceiveTransfer closed the port

    // The program answers with nothing but its three bytes, one repeat byte per repeat.
    FUZZ_CHECK(line.heard.find_first_not_of("!.?") == std::string::npos);
    FUZZ_CHECK(static_cast<uint32_t>(std::count(line.heard.begin(), line.heard.end(), '?')) ==
               outcome.statistics.repeats);
    FUZZ_CHECK(outcome.byteCount <= uint64_t{outcome.statistics.blocks} * 128);
    FUZZ_CHECK(outcome.end != ReceptionEnd::Complete || outcome.frame[0] == 0);
    FUZZ_CHECK(outcome.statistics.endTick != outcome.statistics.startTick);

    // The last reception's staging file holds exactly the bytes it counted. A complete
    // backup's receptions go to the target and the parts after it, one character up each.
    std::string last = target;
    if (mode == kCompleteBackup) {
        for (uint32_t reception = 1; reception < outcome.receptions; ++reception) {
            RaisePartCharacter(last);
        }
    }
    FUZZ_CHECK(FileSize(StagingPathOf(last)) == outcome.byteCount);
    // Nothing is put in place by the protocol itself, and nothing is written but the staging
    // files of the part targets (".got" + the part's character + ".zelpart").
    FUZZ_CHECK(FileSize(target) == -1);
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder())) {
        std::string name = AnsiFromUtf8(entry.path().filename().string());
        FUZZ_CHECK(name.size() == 13 && name.rfind(".got", 0) == 0 &&
                   name.compare(5, 8, ".zelpart") == 0);
    }

    for (TransferMode nameMode : {kTextMode, kSectionBackup}) {
        std::string name = NameFromEndFrame(outcome.frame, nameMode);
        FUZZ_CHECK(name.find('/') == std::string::npos);
        FUZZ_CHECK(name.find('\0') == std::string::npos);
    }
    // As a run's end does: the staging files the run holds open are let go (and deleted).
    DeleteStagingFiles();
    EmptyScratchFolder();
    return 0;
}
