#include "summary.h"

#include "frame.h"
#include "messages.h"

void ShowSummary(const SplitCount& count, const std::string& folder) {
    if (count.written == 0) {
        ShowBox(count.found > 0 ? NoneWrittenText() : NoSectionsText(), kStyleWarning);
        return;
    }
    if (count.written == count.found) {
        ShowBox(AllWrittenText(count.written), kStyleSuccess);
    } else {
        ShowBox(SomeWrittenText(count.written, count.found), kStyleWarning);
    }
    ShellExecuteA(nullptr, nullptr, folder.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}
