// The names of what a reception writes before its data are in place: this run's temporary
// file in the private temporary folder, the hidden staging file beside a target, and the
// visible name that received data are kept under when they cannot go in place.
#pragma once

#include <cstdint>
#include <string>

// The name of this run's temporary file, the first of TemporaryPath. The file itself is made
// when the reception starts, as a new file that no other run uses and only the user may read,
// under the next free counter when that name is taken.
std::string TemporaryFileName();

// Whether the receive target is this run's temporary file (by its name).
bool IsTemporaryFile(const std::string& receiveTarget);

// "~ZELTEMP-<process>-<counter>.TMP" in the private temporary folder.
std::string TemporaryPath(int32_t counter);

// ".name.zelpart" beside the target; ".name-2.zelpart" and on when that name is taken.
std::string BesidePathOf(const std::string& receiveTarget, int32_t counter);

// "name.zelpart" beside the target, where the user sees it; "name-2.zelpart" and on.
std::string VisiblePathOf(const std::string& receiveTarget, int32_t counter);
