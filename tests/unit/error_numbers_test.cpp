// The one table of the error numbers the programs show: every number they can make has its
// meaning there, and the manual pages' tables of error codes list exactly its numbers.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "error_numbers.h"
#include "errors.h"
#include "io_result_code.h"

namespace {

bool InTable(int32_t number) {
    for (const ShownErrorNumber& entry : kShownErrorNumbers) {
        if (entry.number == number) {
            return true;
        }
    }
    return false;
}

std::set<int32_t> ShownBy(const std::string& program) {
    std::set<int32_t> numbers;
    for (const ShownErrorNumber& entry : kShownErrorNumbers) {
        std::istringstream programs(entry.shownBy);
        for (std::string name; programs >> name;) {
            if (name == program) {
                numbers.insert(entry.number);
            }
        }
    }
    return numbers;
}

TEST(ErrorNumbers, EveryNumberAFailedFileCallCanShowHasItsMeaning) {
    // Whatever errno a file call meets, the Windows number the layer gives for it, as a failed
    // open or create shows it and as a save or a new folder shows it unchanged.
    for (int err = 1; err < 200; ++err) {
        for (const char* path : {static_cast<const char*>(nullptr), "/no-such-folder-here/x"}) {
            DWORD windows = WindowsErrorFromErrno(err, path);
            EXPECT_TRUE(InTable(IoResultCode(windows))) << err << " gives " << windows;
            EXPECT_TRUE(InTable(static_cast<int32_t>(windows))) << err << " gives " << windows;
        }
    }
    EXPECT_TRUE(InTable(kShortWriteError));
    EXPECT_TRUE(InTable(IoResultCode(ERROR_SHARING_VIOLATION)));
    EXPECT_TRUE(InTable(ERROR_INVALID_DATA));
    EXPECT_STREQ(MeaningOfErrorNumber(2), "soubor neexistuje");
    EXPECT_STREQ(MeaningOfErrorNumber(9999), "chyba, kterou systém blíže neurčil");
}

TEST(ErrorNumbers, ManualPagesListExactlyTheNumbersEachProgramShows) {
    // The section and every number in it: the entries and the note on unchanged numbers.
    const std::regex section("\n\\.SH (ERROR CODES|KÓDY CHYB)\n([\\s\\S]*?)(\n\\.SH |$)");
    const std::regex number("(^|[^\\w\\\\-])([0-9]+)(?!\\w)");
    for (const char* folder : {"man", "man/cs"}) {
        for (const char* program : {"zelpull", "zelpush", "zelsever"}) {
            std::string path = std::string(ZEL_SOURCE_DIR) + "/" + folder + "/" + program + ".1";
            SCOPED_TRACE(path);
            std::ifstream file(path, std::ios::binary);
            ASSERT_TRUE(file);
            std::string page((std::istreambuf_iterator<char>(file)), {});
            std::smatch found;
            ASSERT_TRUE(std::regex_search(page, found, section));
            std::string text = found[2];
            std::set<int32_t> listed;
            for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it) {
                listed.insert(std::stoi((*it)[2]));
            }
            EXPECT_EQ(listed, ShownBy(program));
        }
    }
}

}  // namespace
