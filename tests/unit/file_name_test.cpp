// File names from outside names: nothing that could leave the folder or that a file name
// cannot hold.
#include <gtest/gtest.h>

#include "file_name.h"

namespace {

TEST(CleanFileName, ReplacesForbiddenCharactersKeepingTheLength) {
    const std::pair<std::string, std::string> cases[] = {
        {"Adresy a telefony", "Adresy a telefony"},
        {"../../x", ".._.._x"},
        {"..\\..\\x", ".._.._x"},
        {"C:x", "C_x"},
        {"a\"b*c/d:e<f>g?h\\i|j", "a_b_c_d_e_f_g_h_i_j"},
        {std::string("A\0B\0", 4), "A_B_"},
        {"a\nb\tc\x1b]0;x\x07\x7F", "a_b_c_]0;x__"},  // line feed, tab, ESC, BEL, DEL
        {"\x01\x1F ~", "__ ~"},                       // 1 and 31 go, blank and ~ stay
        {"P\xF8\xEDjem", "P\xF8\xEDjem"},             // Windows-1250 letters stay
        {"..", ".."},
        {"", ""},
    };
    for (const auto& [name, clean] : cases) {
        EXPECT_EQ(CleanFileName(name), clean) << name;
    }
}

// The extension is the file-name part's: a dot in a folder on the way, or one that starts the
// name, begins none.
TEST(ExtensionDotOf, OnlyTheFileNamePartsLastDot) {
    const std::pair<std::string, size_t> cases[] = {
        {"zaloha.ze0", 6},
        {"a.b.zel", 3},
        {"zkouska", std::string::npos},
        {"dir.d/zkouska", std::string::npos},
        {"dir.d\\x", std::string::npos},
        {"C:x.y", 3},
        {"a.b:c", std::string::npos},
        {".zel", std::string::npos},
        {"dir/.zel", std::string::npos},
        {"x.", 1},
        {"", std::string::npos},
    };
    for (const auto& [path, dot] : cases) {
        EXPECT_EQ(ExtensionDotOf(path), dot) << path;
    }
}

}  // namespace
