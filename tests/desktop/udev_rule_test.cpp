// The udev rule for USB serial adapters: udevadm verify where the installed udev has it, and
// everywhere a check of the rule syntax as udev(7) gives it, with what the rule must do.
#include <regex>
#include <set>
#include <sstream>

#include "child_process.h"
#include "harness.h"

namespace {

const fs::path kRule = fs::path(ZEL_SOURCE_DIR) / "udev/60-zel-serial-latency.rules";

// Keys that only match, keys that only assign, and keys that may do either (udev(7)).
const std::set<std::string> kMatchOnly = {"ACTION",  "DEVPATH", "KERNEL",     "SUBSYSTEM", "DRIVER",
                                          "KERNELS", "DRIVERS", "SUBSYSTEMS", "ATTRS",     "TAGS",
                                          "CONST",   "TEST",    "PROGRAM",    "RESULT"};
const std::set<std::string> kAssignOnly = {"OWNER", "GROUP", "MODE",   "SECLABEL", "RUN",
                                           "LABEL", "GOTO",  "IMPORT", "OPTIONS",  "WAIT"};
const std::set<std::string> kEither = {"NAME", "SYMLINK", "ATTR", "SYSCTL", "ENV", "TAG"};
// Keys that name an attribute, variable or type in braces.
const std::set<std::string> kNeedBraces = {"ATTR", "ATTRS", "SYSCTL", "ENV", "CONST", "SECLABEL"};

// What is wrong with one rule line, or "" for a well-formed rule with at least one assignment.
std::string RuleProblem(const std::string& line) {
    static const std::regex pair(
        R"re(\s*([A-Z]+)(\{([^}]+)\})?\s*(==|!=|\+=|-=|:=|=)\s*"([^"]*)"\s*)re");
    std::stringstream pairs(line);
    std::string text;
    bool assigns = false;
    while (std::getline(pairs, text, ',')) {
        std::smatch parts;
        if (!std::regex_match(text, parts, pair)) {
            return "not KEY op \"value\": " + text;
        }
        std::string key = parts[1];
        bool braces = parts[2].matched;
        bool match = parts[4] == "==" || parts[4] == "!=";
        if (!kMatchOnly.count(key) && !kAssignOnly.count(key) && !kEither.count(key)) {
            return "unknown key " + key;
        }
        if (match ? kAssignOnly.count(key) > 0 : kMatchOnly.count(key) > 0) {
            return key + " cannot take " + std::string(parts[4]);
        }
        if (braces != (kNeedBraces.count(key) > 0) && key != "IMPORT" && key != "RUN") {
            return key + (braces ? " takes no braces" : " needs braces");
        }
        assigns = assigns || !match;
    }
    return assigns ? "" : "a rule that assigns nothing";
}

// The rule lines of a rules file: comments and blank lines left out.
std::vector<std::string> RuleLines(const std::string& content) {
    std::vector<std::string> lines;
    std::stringstream in(content);
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \t") != std::string::npos && line[0] != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(UdevRule, CheckFindsTheMistakesUdevRefuses) {
    const std::pair<const char*, bool> cases[] = {
        {R"(ACTION=="add", SUBSYSTEM=="tty", ATTR{x}="1")", true},
        {R"(ACTION="add", ATTR{x}="1")", false},           // a match key assigned
        {R"(SUBSYSTEM=="tty", RUN=="/bin/true")", false},  // an assign key matched
        {R"(ACTION=="add", ATTR="1")", false},             // no attribute named
        {R"(ACTION=="add", ATTRIBUTE{x}="1")", false},     // no such key
        {R"(ACTION=="add", ATTR{x}=1)", false},            // value without quotes
        {R"(ACTION=="add", SUBSYSTEM=="tty")", false},     // nothing done
    };
    for (const auto& [line, good] : cases) {
        EXPECT_EQ(RuleProblem(line).empty(), good) << line << ": " << RuleProblem(line);
    }
}

TEST(UdevRule, SetsTheTimerOfFtdiAdaptersWhenPlugged) {
    std::vector<std::string> lines = RuleLines(ReadFileBytes(kRule));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(RuleProblem(lines[0]), "");
    for (const char* part : {R"(ACTION=="add")", R"(SUBSYSTEM=="usb-serial")",
                             R"(DRIVER=="ftdi_sio")", R"(ATTR{latency_timer}="1")"}) {
        EXPECT_NE(lines[0].find(part), std::string::npos) << part;
    }
    // udevadm verify came with systemd 254; where the installed udev has it, it has its say.
    if (FoundInPath("udevadm") && RunChild({"udevadm", "verify", "--help"}).exitCode == 0) {
        ChildResult verified = RunChild({"udevadm", "verify", kRule.string()});
        EXPECT_EQ(verified.exitCode, 0) << verified.output << verified.errors;
    }
}

}  // namespace
