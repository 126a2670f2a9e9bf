// What a reception writes, and what becomes of it. A reception writes a staging file beside
// its receive target and the target is replaced only once the transfer completed, so that a
// broken or discarded transfer never costs a file that was there before the run.
#pragma once

#include <string>

#include "file_io.h"
#include "win32.h"

// The receive target, or a part file of a complete backup when it names one.
bool IsTemporaryFile(const std::string& receiveTarget);

// The staging file that stands in for `receiveTarget` until the transfer completes.
std::string StagingPathOf(const std::string& receiveTarget);

// Raises the last character of a complete backup's receive target by one, to the next part
// file's; gives whether that part follows: the raised character is below "4", and the raise
// did not pass the highest character (a zero byte would cut the path short).
bool RaisePartCharacter(std::string& receiveTarget);

// Creates the staging file for a reception; fails as creating the target itself would, with
// GetLastError set (a missing folder, a folder or a target that may not be written).
HANDLE CreateStagingFile(const std::string& receiveTarget);
// Writes out and closes the staging file that CreateStagingFile opened.
void CloseStagingFile(BufferedFile& file);

// Puts every file of a completed transfer in place: one file, or the part files from the
// chosen one to "3" in a complete backup. `receiveTarget` is the target the transfer began with.
void PutReceivedInPlace(const std::string& receiveTarget, int mode);

// Deletes what the run wrote and does not keep: the staging files, and the temporary file.
void DeleteReceiveTargets(const std::string& receiveTarget, int mode);

// When the run is interrupted, the staging files of the transfer are deleted before it ends.
void DiscardStagingOnInterrupt(const std::string& receiveTarget, int mode);

// Copies the source to the destination and deletes the source once the copy is made.
bool MoveReceivedFile(const std::string& source, const std::string& destination, BOOL failIfExists);
