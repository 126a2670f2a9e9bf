// What a run made goes with its end: a run that ends unanswered, or for a signal at any point
// after its port closed, leaves no temporary or staging file behind.
#include "needed_tool.h"
#include "receiver_fixture.h"

namespace {

TEST_F(ReceiverFlow, EndedRunLeavesNoFileOfItsOwn) {
    SKIP_UNDER_WINE("strace, the signals and the end handlers of the Linux layer");
    SKIP_WITHOUT_TOOL("strace");
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> answers;
        std::string inject;  // strace's fault on the answers file; none to run out of answers
        int exitCode;
    };
    // The answers file is opened at the run's first question, the save dialog here; with
    // `dopis.txt` the first question comes only for the incomplete data.
    const Case cases[] = {
        {"no answer at the save dialog", {}, {}, "", 125},
        {"no answer for the incomplete text", {"dopis.txt"}, {}, "", 125},
        {"SIGTERM at the save dialog", {}, {"CANCEL"}, "openat:signal=SIGTERM:when=1", 143},
        {"SIGHUP at the save dialog", {}, {"CANCEL"}, "openat:signal=SIGHUP:when=1", 129},
        {"Ctrl-C at the save dialog", {}, {"CANCEL"}, "openat:signal=SIGINT:when=1", 130},
        {"SIGTERM at the incomplete text",
         {"dopis.txt"},
         {"YES"},
         "openat:signal=SIGTERM:when=1",
         143},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers = c.answers;
        if (!c.inject.empty()) {
            wrapper = {"strace",
                       "-f",
                       "-qq",
                       "-o",
                       "/dev/null",
                       "-P",
                       (dir / "answers.txt").string(),
                       "-e",
                       "inject=" + c.inject};
        }
        // Into `dopis.txt` the device falls silent after its first frame: the text is incomplete.
        std::vector<std::string> faults;
        if (!c.arguments.empty()) {
            faults = {"silence:1"};
        }
        RunResult run = Receive(PatternBytes(3000, 7), {"--no-name"}, c.arguments, faults);
        wrapper.clear();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errorOutput;
        EXPECT_TRUE(TemporaryFiles().empty());
        EXPECT_TRUE(LeftFiles(dir).empty()) << LeftFiles(dir).front();
    }
}

}  // namespace
