// Texts, the device's names and the user's names whatever code pages the system has: the
// Windows programs run these under a Czech (1250/852) and an English (1252/437) locale, and
// both give what the Linux programs give.
#include "receiver_fixture.h"

namespace {

class CodePages : public ReceiverFlow {};

struct NameCase {
    std::string deviceName;              // empty: the device sends none
    std::vector<std::string> arguments;  // to zelpull
    std::vector<std::string> answers;
    std::string file;          // the file that holds the data afterwards
    std::string dialogAnswer;  // the end of the chosen path as the transcript shows it
};

TEST_F(CodePages, NamesKeepTheirLettersAndTextsStayCzech) {
    const NameCase cases[] = {
        // The device's name, in CP852 on the wire, offered and taken as it is.
        {"Příliš žluťoučký kůň", {}, {}, "Příliš žluťoučký kůň.txt", ""},
        // Names the user gives, on the command line and in the dialog.
        {"ZPRAVA", {"příliš.txt"}, {}, "příliš.txt", ""},
        {"", {}, {"FILE šťáva"}, "šťáva.txt", "šťáva.txt"},
        // A name Windows-1250 cannot hold keeps its letters on disk and shows "?".
        {"ZPRAVA", {"Smørrebrød.txt"}, {}, "Smørrebrød.txt", ""},
        {"", {}, {"FILE Smørrebrød"}, "Smørrebrød.txt", "Sm?rrebr?d.txt"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.file);
        answers = c.answers;
        std::vector<std::string> nameOptions = {"--no-name"};
        if (!c.deviceName.empty()) {
            nameOptions = {"--name", c.deviceName};
        }
        RunResult run = Receive("data", nameOptions, c.arguments);
        EXPECT_EQ(ReadFileBytes(dir / c.file), "data") << run.errorOutput;
        EXPECT_EQ(LeftFiles(dir), std::vector<std::string>{c.file});
        if (c.dialogAnswer.empty()) {
            ASSERT_EQ(run.transcript.size(), 1u);
            EXPECT_EQ(run.transcript[0]["caption"], "Příjem souboru z ZELa");
            EXPECT_EQ(run.transcript[0]["text"], kReceived);
        } else {
            ASSERT_EQ(run.transcript.size(), 1u);
            EXPECT_EQ(run.transcript[0]["title"], "Soubor z ZELa uložit jako");
            std::string answer = run.transcript[0]["answer"];
            EXPECT_TRUE(answer.size() >= c.dialogAnswer.size() &&
                        answer.compare(answer.size() - c.dialogAnswer.size(), c.dialogAnswer.size(),
                                       c.dialogAnswer) == 0)
                << answer;
        }
        fs::remove(dir / c.file);
    }
}

}  // namespace
