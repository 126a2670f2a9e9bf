// The run's own record in the user's state folder. Every file the run makes is noted there
// before it is made, and the run holds the record with no sharing (on Linux a lock) from its
// start to its end: a later run that can open the record knows that its run has ended,
// whatever process numbers say, and removes what that run left behind (kill -9, a power cut).
#pragma once

#include <string>
#include <vector>

#include "file_identity.h"
#include "win32.h"

// A file that a run noted: its path from the root, what it was once made (a run stopped
// between the note and the making has none), and whether the run left it to the user.
struct RunFile {
    std::string path;
    bool made = false;
    FileIdentity identity;
    bool kept = false;
};

// A run's record as read back: whether its run began writing it, and the files it noted.
// An entry cut short (the run stopped while writing it) is left out.
struct RunRecordContent {
    bool begun = false;
    std::vector<RunFile> files;
};

// The path from the root: a record names the same files from any folder.
std::string AbsolutePathOf(const std::string& path);

// Makes this run's record and holds it until EndRunRecord; without a state folder the run goes
// on without one (what kill -9 leaves then stays).
void BeginRunRecord();
// Notes `path` as a file the run is about to make: called before it is made.
void NoteRunFile(const std::string& path);
// Notes that the file at the path noted last is now `file`, just made by the run.
void NoteRunFileMade(HANDLE file);
// `path` stays after the run, where the user was told it is: no later run removes it.
void KeepRunFile(const std::string& path);
// At the run's end, once it removed what it made: the record goes, unless a file it notes
// could not be removed (a folder that may not be written), which a later run then retries.
void EndRunRecord();

// The records of runs in `folder` (the state folder): "~ZELRUN-<process>-<n>.TMP".
std::string RunRecordPattern(const std::string& folder);
// Reads a record from its start.
RunRecordContent ReadRunRecord(HANDLE record);
// Whether the file's path still leads to the very file the run made (a link not followed).
bool StillTheFileMade(const RunFile& file);
