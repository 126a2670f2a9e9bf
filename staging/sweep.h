// The files of ended runs: a run that could not clean up (kill -9, a power cut) leaves them to
// the next run of the same user, which knows a run has ended by being able to open its record.
#pragma once

// Removes what the ended runs of this user left: each file that an ended run's record notes
// and that is still the file it made, unless an unfinished swap still needs it; then the
// record itself, once nothing of it is left. The records of runs still going stay untouched.
void SweepEndedRuns();
