// Draws the console's status line as a transfer does, for WindowsConsole.* of the Linux
// build's desktop tests: a line longer than the console, a wait the device ends within the
// second, and a wait that lasts.
#include <string>

#include "status_line.h"
#include "text_boundary.h"
#include "windows_api.h"

int main() {
    const std::string waiting = AnsiFromUtf8("Čekám na ZEL, nejdéle ještě ");
    StartStatusLine("");
    WriteStatusLine(AnsiFromUtf8("Dlouhý řádek " + std::string(200, 'a') + "KONEC"), 10);
    Sleep(300);
    WriteWaitingLine(waiting, 3000, " s");
    Sleep(400);
    WriteStatusLine(AnsiFromUtf8("Data došla"), 20);
    WriteWaitingLine(waiting, 3000, " s");
    Sleep(2500);
    ClearStatusLine();
    WriteStandardOutput("hotovo\r\n");
    return 0;
}
