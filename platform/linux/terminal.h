// The terminal a person answers at: /dev/tty when the process has one, else standard input
// and standard error. Texts are UTF-8 on this side and in the terminal's code set on the
// other.
#pragma once

#include <string>

enum class TerminalInput { Text, End, Interrupted };  // End: Ctrl-D or no more input

void WriteTerminal(const std::string& utf8);
// The terminal's width in characters (80 when it does not say).
size_t TerminalWidth();
// Whether the terminal shows bold text (a real terminal that is not "dumb").
bool TerminalHasStyle();

// Holds the terminal while one question waits, from its prompt to its answer: Ctrl-C is
// taken as a cancel instead of ending the run, with `singleKeys` keys come one by one
// without echo, and the terminal's settings come back at the end, also when a signal ends
// the run meanwhile.
struct TerminalQuestion {
    explicit TerminalQuestion(bool singleKeys);
    ~TerminalQuestion();
    TerminalQuestion(const TerminalQuestion&) = delete;
    TerminalQuestion& operator=(const TerminalQuestion&) = delete;
};

// One key, answered at once: Enter gives '\n', Esc gives '\x1b'. When the input is not a
// terminal, the first character of a line (an empty line gives '\n').
TerminalInput ReadTerminalKey(char& key);
// One line, typed with the terminal's own line editing; without its line feed.
TerminalInput ReadTerminalLine(std::string& utf8);

// The text with every control character shown as a caret and a letter (ESC as "^[", DEL as
// "^?"), so that what comes from data is seen and never acts on the terminal; line feeds
// stay where `keepLineBreaks` says so (a box's own lines).
std::string VisibleText(const std::string& utf8, bool keepLineBreaks);

// The code set of the user's locale (LC_ALL, LC_CTYPE, LANG).
std::string LocaleCodeset();
// Conversions for a code set. UTF-8 passes unchanged, and so does the C locale's ASCII,
// which says nothing about the terminal; a character the code set lacks becomes "?".
std::string TextForCodeset(const std::string& utf8, const std::string& codeset);
std::string TextFromCodeset(const std::string& text, const std::string& codeset);
// The same for the user's locale.
std::string TerminalText(const std::string& utf8);
