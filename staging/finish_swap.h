// Finishing a swap of a complete backup's parts that kill -9 or a power cut stopped, from its
// record in the user's state folder: every program that reads or writes a backup runs it
// first, so that it never reads a backup half old and half new.
#pragma once

#include <string>

// Finishes a swap of the complete backup that `anyPart` belongs to (any spelling of it, the
// swap begun at any part) that an earlier run left recorded, if any: only onto the files the
// record was made for. A record that no longer fits them is dropped, and the user is told.
void FinishSwapOfBackup(const std::string& anyPart);
