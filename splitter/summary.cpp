/*
 * Shows the outcome of a split. When nothing was written, a warning box says whether any sections
 * were found at all. Otherwise the folder is noted under a box: success if every found section was
 * written, a warning if only some were. The folder is then opened maximized, with a notice if that
 * fails.
 */
#include "summary.h"

#include "message_box.h"
#include "messages.h"
#include "notice.h"
#include "program_identity.h"
#include "short_text.h"

void ShowSummary(const SplitCount& count, const std::string& folder) {
    if (count.written == 0) {
        ShowBox(count.found > 0 ? NoneWrittenText() : NoSectionsText(), kStyleWarning);
        return;
    }
    NoteBelowNextBox(JoinText({Ansi("Složka: "), folder}));
    if (count.written == count.found) {
        ShowBox(AllWrittenText(count.written), kStyleSuccess);
    } else {
        ShowBox(SomeWrittenText(count.written, count.found), kStyleWarning);
    }
    HINSTANCE opened =
        ShellExecuteA(nullptr, nullptr, folder.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    // ShellExecuteA signals failure by returning a value of 32 or less, so the handle is compared
    // as a number.
    if (reinterpret_cast<intptr_t>(opened) <= 32) {
        ShowNotice(ProgramTitle(kThisProgram),
                   JoinText({Ansi("Složku "), folder,
                             Ansi(" se nepodařilo otevřít ve správci souborů; soubory oddílů jsou "
                                  "v ní.")}));
    }
}
