#include "file_choice.h"

#include "open_dialog.h"
#include "short_text.h"
#include "transfer_mode.h"

std::string ChooseFileToSend(TransferMode mode, const std::string& portName) {
    return ShowOpenDialog(FilterTableEntry(mode),
                          JoinText({Ansi("Přenést do ZELa přes "), portName}),
                          ExtensionTableEntry(mode));
}
