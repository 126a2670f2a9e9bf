// What a reception writes, and what becomes of it. A reception writes a staging file and the
// target is replaced only once the transfer completed, so that a broken or discarded transfer
// never costs a file that was there before the run. A text or section without a target named
// on the command line goes to a temporary file of this run's own.
#pragma once

#include <string>

#include "file_io.h"
#include "transfer_mode.h"
#include "win32.h"

// The file a reception into `receiveTarget` writes until the transfer completes.
std::string StagingPathOf(const std::string& receiveTarget);

// Fixes the targets of a transfer at its start: what each name leads to then (every part
// from the chosen one to "3" in a complete backup) is what takes the data, or nothing does.
void FixReceiveTargets(const std::string& receiveTarget, TransferMode mode);

// Creates the file a reception writes; fails as creating the target itself would, with
// GetLastError set (a missing folder, a folder or a target that may not be written). The
// staging file stands beside the target; where none can (a device, a folder that may not be
// written), it goes to the private temporary folder. The temporary file is written itself.
// The run holds a staging file open until it is put in place, and acts on it through that
// handle: its name is asked again only to check that it still leads there.
HANDLE CreateStagingFile(const std::string& receiveTarget);
// Writes out the staging file that CreateStagingFile opened; the temporary file is closed.
void CloseStagingFile(BufferedFile& file);

// The end of a run that could not create what a reception writes: the message and the end.
[[noreturn]] void ReportUncreatableTarget(const std::string& receiveTarget);

// Puts every file of a completed transfer in place: one file, or the part files from the
// chosen one to "3" in a complete backup, all as one step. `receiveTarget` is the target the
// transfer began with. An existing target stays the same file (links followed, rights, owner
// and other names kept) and takes the new content. False when a target's name now leads
// elsewhere than at the start, or a staging file's name no longer leads to the file the run
// wrote: then nothing is placed, the user is told, and the data the run holds are written
// anew beside the targets under visible names.
bool PutReceivedInPlace(const std::string& receiveTarget, TransferMode mode);

// Deletes what the run wrote and does not keep: the staging files, and the temporary file.
void DeleteStagingFiles();

// Every early end of the run (Ctrl-C during the transfer, a fatal message, Cancel, the
// run-time error stop) deletes the staging files and the temporary file first.
void DiscardReceivedAtEarlyEnd();

// Tells the user in which file the received data stayed, where they could not go as meant.
void TellWhereReceivedDataStayed(const std::string& kept);

// An incomplete text the user wanted but that could not be saved where chosen: kept under
// the receive target's name when that was free, else under a visible name beside it; gives
// where it now is.
std::string KeepIncompleteText(const std::string& receiveTarget);

// Copies the source to the destination and deletes the source once the copy is made.
bool MoveReceivedFile(const std::string& source, const std::string& destination, BOOL failIfExists);
