// What Zelpull adds below a box about a complete or section backup: where a broken transfer
// stopped and what to do next, and what a backup name that leaves room for fewer than four
// parts cost. Texts in the programs' code page.
#pragma once

#include <string>

#include "receive_protocol.h"
#include "transfer_mode.h"

// After a backup that broke with data received: the part and the sizes, in the units the
// progress showed, and the next step.
std::string BrokenBackupExplanation(TransferMode mode, const TransferOutcome& outcome);

// After a complete backup whose target's name gave fewer than four parts a file of their own:
// that the name must end in 0, and how many parts the device sent that were not kept.
std::string ShortBackupNameExplanation(const TransferOutcome& outcome);
