// The transfer mode and what depends on it: the file-dialog filters, default extensions and the
// instruction box.
#pragma once

#include <string>

#include "program_identity.h"

// The numbers are those of the mode tables' rows, 1 to 3.
enum TransferMode : int { kTextMode = 1, kSectionBackup = 2, kCompleteBackup = 3 };

// The mode's filter pairs as the file dialogs take them: each text ended by a NUL, then one
// more NUL.
std::string FilterTableEntry(TransferMode mode);
// The mode's default extension, without its dot: "txt", "zel", "ze0".
std::string ExtensionTableEntry(TransferMode mode);
std::string InstructionText(Program program, TransferMode mode);

// The instruction box; Cancel ends the run.
void ShowInstructionBox(Program program, TransferMode mode);
