// What depends on the transfer mode: the file-dialog filters, default extensions and the
// instruction box.
#pragma once

#include <string>

#include "program_identity.h"

// The filter pairs as the file dialogs take them: each text ended by a NUL, then one more NUL.
std::string FilterTable(int mode);
// The default extension, without its dot: "txt", "zel", "ze0".
std::string ExtensionTable(int mode);
std::string InstructionText(Program program, int mode);

// The instruction box; Cancel ends the run.
void ShowInstructionBox(Program program, int mode);
