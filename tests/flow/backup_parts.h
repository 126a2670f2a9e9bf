// A complete backup for the tests of putting one in place: its four parts as the device sends
// them (new) and as they were (old), the device's arguments that send them, and strace's fault
// as the run's wrapper (kill -9 or a signal at a chosen system call).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "harness.h"

inline std::string PartContent(int part, bool fresh) {
    return fresh ? PatternBytes(300 + 40 * part, part + 10) : "older " + std::to_string(part);
}

// The old parts in `folder`; when the tests run as root, owned by `owner` and its group.
inline void WriteOldParts(const fs::path& folder, uid_t owner = geteuid()) {
    for (int part = 0; part < 4; ++part) {
        fs::path file = folder / ("z.ze" + std::to_string(part));
        WriteFileBytes(file, PartContent(part, false));
        if (geteuid() == 0 && owner != 0) {
            ASSERT_EQ(chown(file.c_str(), owner, IdsOf(owner).gid), 0);
        }
    }
}

// How many of the four parts `z.ze0`..`z.ze3` in `folder` are new, and how many old.
inline std::pair<int, int> NewAndOldParts(const fs::path& folder) {
    std::pair<int, int> counts;
    for (int part = 0; part < 4; ++part) {
        std::string content = ReadFileBytes(folder / ("z.ze" + std::to_string(part)));
        counts.first += content == PartContent(part, true);
        counts.second += content == PartContent(part, false);
    }
    return counts;
}

// The new parts written for the device under `dir`/device, and zelsim's arguments that send
// them as one complete backup.
inline std::vector<std::string> SendParts(const fs::path& dir) {
    std::vector<std::string> simArguments = {"send"};
    for (int part = 0; part < 4; ++part) {
        WriteFileBytes(dir / "device" / ("p" + std::to_string(part)), PartContent(part, true));
        simArguments.push_back("device/p" + std::to_string(part));
    }
    return simArguments;
}

// strace as the program's wrapper, with one fault (`inject`, as strace's -e inject= takes it).
inline std::vector<std::string> StraceFault(const std::string& inject) {
    return {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "inject=" + inject};
}
