#include "file_choice.h"

#include "modes.h"
#include "open_dialog.h"
#include "short_text.h"

std::string ChooseFileToSend(int mode, const std::string& portName) {
    return ShowOpenDialog(FilterTable(mode), JoinText({Ansi("Přenést do ZELa přes "), portName}),
                          ExtensionTable(mode));
}
