/*
 * Measures zelsever splitting a complete backup against cat joining the same four part files.
 * BackupImage builds a 1 MiB image of pattern bytes. The image starts with a directory of 80-byte
 * entries, each giving a name and 24-bit start and end offsets, ended by an entry whose first byte
 * is zero. The image is cut at kSlots into zaloha.ze0 to zaloha.ze3. Each run clears the output
 * folder, runs zelsever on the first part and cat on all four parts, and keeps the fastest time of
 * each and the highest peak memory. Afterwards the size of the first section file is checked.
 */
#include "splitting.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "byte_files.h"
#include "child.h"
#include "clock.h"

namespace {

constexpr size_t kImageSize = 0x100000;
// Part i covers the bytes from kSlots[i] up to kSlots[i+1].
constexpr size_t kSlots[5] = {0x00000, 0x0C000, 0xA0000, 0xC0000, kImageSize};
constexpr size_t kEntrySize = 80;

// Writes the value low byte first, three bytes from `at`.
void PutUInt24(std::string& image, size_t at, size_t value) {
    for (int i = 0; i < 3; ++i) {
        image[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// The directory, then the sections' data one after another up to the end of the image.
std::string BackupImage(unsigned sections) {
    std::string image = PatternBytes(kImageSize, 7);
    // This leaves room for one more entry after the sections, which ends the directory.
    size_t dataStart = (sections + 1) * kEntrySize;
    // `sections` must be at least one, because it is the divisor here. For example, with 3
    // sections, (1048576 - 320) / 3 = 349418, and the 2 bytes left over go to the last section.
    size_t share = (kImageSize - dataStart) / sections;
    for (unsigned i = 0; i < sections; ++i) {
        size_t at = i * kEntrySize;
        char name[33];
        // The name is padded to exactly 32 characters. The 33rd byte holds snprintf's terminator,
        // which is not copied.
        std::snprintf(name, sizeof name, "ODDIL %-26u", i);
        image.replace(at, 32, name, 32);
        size_t start = dataStart + i * share;
        PutUInt24(image, at + 71, start);
        // The last section ends at the image's end, so it takes the remainder of the division.
        PutUInt24(image, at + 77, i + 1 == sections ? kImageSize : start + share);
    }
    // A zero first byte marks the entry after the last section as the end of the directory, as
    // EntryDescribesSection reads it.
    image[sections * kEntrySize] = '\0';
    return image;
}

size_t FilesIn(const std::string& folder) {
    std::error_code error;
    size_t count = 0;
    // A folder that cannot be opened counts as empty.
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); ++it) {
        ++count;
    }
    return count;
}

}  // namespace

SplitResult RunSplitting(const std::string& binDir, const std::string& directory, unsigned sections,
                         unsigned runs) {
    SplitResult result;
    std::string image = BackupImage(sections);
    std::vector<std::string> parts;
    for (int part = 0; part < 4; ++part) {
        parts.push_back(directory + "/zaloha.ze" + std::to_string(part));
        WriteFileBytes(parts.back(), image.substr(kSlots[part], kSlots[part + 1] - kSlots[part]));
    }
    WriteFileBytes(directory + "/answers.txt", "");
    std::string folder = directory + "/zaloha";
    std::string joined = directory + "/cat.out";
    // Starting at INT64_MAX lets the first run's time set both minimums.
    result.splitNs = result.catNs = INT64_MAX;
    for (unsigned run = 0; run < runs; ++run) {
        // The folder is removed so that only this run's output is counted.
        std::filesystem::remove_all(folder);
        ChildSpec split;
        split.argv = {binDir + "/zelsever", parts[0]};
        split.directory = directory;
        split.environment = {{"ZEL_UI", "script"},
                             {"ZEL_ANSWERS", directory + "/answers.txt"},
                             {"TMPDIR", directory}};
        int64_t started = MonotonicNs();
        ChildEnd end = AwaitChild(StartChild(split), 60'000);
        result.splitNs = std::min(result.splitNs, MonotonicNs() - started);
        result.peakKiB = std::max(result.peakKiB, end.peakKiB);
        if (end.exitCode != 0 || FilesIn(folder) != sections) {
            result.problem = "zelsever did not write the " + std::to_string(sections) + " files";
            return result;
        }

        // cat's output goes to a file that is truncated on each run.
        int out = open(joined.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ChildSpec cat;
        cat.argv = {"cat", parts[0], parts[1], parts[2], parts[3]};
        cat.output = out;
        started = MonotonicNs();
        end = AwaitChild(StartChild(cat), 60'000);
        result.catNs = std::min(result.catNs, MonotonicNs() - started);
        close(out);
        if (end.exitCode != 0) {
            result.problem = "cat failed";
            return result;
        }
    }
    // The expected size is a 128-byte header plus the share. For example, with 4 sections it is
    // 128 + (1048576 - 400) / 4 = 262172.
    if (ReadFileBytes(folder + "/ODDIL 0.zel").size() !=
        128 + (kImageSize - (sections + 1) * kEntrySize) / sections) {
        result.problem = "the first section file has the wrong size";
        return result;
    }
    result.ok = true;
    return result;
}
