// The record of a swap of a complete backup's parts, in the user's state folder: what a later
// run needs to finish a swap that kill -9 or a power cut stopped, onto the very files it was
// made for. Its name comes from the identity of the backup's folder and the first part's name,
// so that any spelling of the backup finds it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "file_identity.h"

// One part as a record keeps it: names relative to the backup's folder (a staging file in
// the private folder by its whole path), and the identities the swap was made for.
struct RecordedPart {
    std::string target;
    std::string staging;
    bool targetExisted = false;
    FileIdentity targetFile;
    FileIdentity stagingFile;
};

struct SwapRecord {
    FileIdentity folder;
    std::vector<RecordedPart> parts;
};

// The folder part of a path, with its separator; empty for the current folder.
std::string FolderOf(const std::string& path);
// The name part of a path, after its folder.
std::string NameOf(const std::string& path);

// What the folder as spelled now leads to; none when it cannot be told.
std::optional<FileIdentity> FolderIdentity(const std::string& folder);

// Where the record of a swap into the backup whose folder is `folder` and whose first part is
// `firstName` goes; empty without a state folder.
std::string SwapRecordPath(const FileIdentity& folder, const std::string& firstName);

// A staging name beside the target is kept relative to the folder, so that a later run from
// anywhere finds it under the folder as it spells it; one elsewhere keeps its whole path.
std::string RecordedName(const std::string& folder, const std::string& path);
// The path of a name that RecordedName kept, under the folder as spelled now.
std::string PathOfRecorded(const std::string& folder, const std::string& name);

// Writes the record anew and on to the disk, noted first in the run's record (if the run
// began one): a record cut short by a kill goes with the run.
bool WriteSwapRecord(const std::string& path, const SwapRecord& record);
// The record at `path`; none when it is missing, cut short or of another layout.
std::optional<SwapRecord> ReadSwapRecord(const std::string& path);

// The records of unfinished swaps and the staging files they name, by identity: theirs until
// a run finishes them. A record cut short is none.
std::vector<FileIdentity> FilesOfUnfinishedSwaps();
