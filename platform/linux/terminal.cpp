/*
 * Talks to the person at the terminal: one channel is picked for the whole run, and text crosses
 * it through iconv between UTF-8 and the locale's code set, each refused character becoming "?". A
 * TerminalQuestion installs the signal handlers and, for single keys, the raw settings;
 * ReadTerminalKey and ReadTerminalLine depend on that shared state. The SIGINT handler only sets
 * `interrupted`, which ReadSome checks before and after each read. SIGTERM, SIGHUP and SIGQUIT
 * first put the saved settings back, so a run never ends with echo off.
 */
#include "terminal.h"

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "write_all.h"

namespace {

// Standard input and standard error serve when /dev/tty cannot be opened, as when the process has
// no controlling terminal.
struct Channel {
    int in = STDIN_FILENO;
    int out = STDERR_FILENO;
};

// Opened once and kept open for the run; O_NOCTTY keeps the open from making it the controlling
// terminal.
const Channel& TheChannel() {
    static const Channel channel = [] {
        Channel opened;
        int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            opened.in = fd;
            opened.out = fd;
        }
        return opened;
    }();
    return channel;
}

// "ANSI_X3.4-1968" is how the C locale names ASCII, so an unset locale leaves UTF-8 untouched
// rather than turning every accent into "?".
bool PassesUnchanged(const std::string& codeset) {
    return codeset.empty() || strcasecmp(codeset.c_str(), "UTF-8") == 0 ||
           strcasecmp(codeset.c_str(), "UTF8") == 0 || codeset == "ANSI_X3.4-1968";
}

// How many bytes a refused character takes: in UTF-8 its lead byte and the continuation
// bytes that follow it, so that a broken sequence costs one "?" and nothing after it.
size_t RefusedLength(const char* text, size_t left, bool utf8) {
    // Without UTF-8 one byte is skipped; with it, e.g. "\xC3\xA9" refused gives 2, and never more
    // than 4 bytes.
    size_t length = 1;
    while (utf8 && length < left && length < 4 &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        ++length;
    }
    return length;
}

std::string Convert(const std::string& text, const std::string& to, const std::string& from,
                    bool fromUtf8) {
    iconv_t converter = iconv_open(to.c_str(), from.c_str());
    // A code set iconv does not know leaves the text unconverted.
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return text;
    }
    std::string out;
    char* inPtr = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char chunk[256];
    // E2BIG only means the 256-byte chunk is full, so the loop drains it and goes on; any other
    // error skips the refused character after keeping what was already converted.
    while (inLeft > 0) {
        char* outPtr = chunk;
        size_t outLeft = sizeof chunk;
        size_t done = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(chunk, sizeof chunk - outLeft);
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            size_t skip = RefusedLength(inPtr, inLeft, fromUtf8);
            inPtr += skip;
            inLeft -= skip;
            out += '?';
        }
    }
    iconv_close(converter);
    return out;
}

// Written from signal handlers, hence volatile sig_atomic_t.
volatile sig_atomic_t interrupted = 0;

void NoteInterrupt(int) {
    interrupted = 1;
}

// The terminal's settings while keys are read one by one, for the restore.
bool singleKeys = false;
termios savedSettings;
struct sigaction previousInterrupt;
// Index i of previousEnding holds the handler that was in place for kEndingSignals[i].
const int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previousEnding[3];

// A run that ends on its own for the signal (it has a handler for it) gets it, and the question
// ends as Ctrl-C ends it; any other run ends as the signal ends it.
void RestoreAndEnd(int signal) {
    // The settings come back first, whatever follows, so the terminal gets its echo and line
    // editing again.
    if (singleKeys) {
        tcsetattr(TheChannel().in, TCSANOW, &savedSettings);
    }
    for (int i = 0; i < 3; ++i) {
        void (*earlier)(int) = previousEnding[i].sa_handler;
        if (kEndingSignals[i] == signal && earlier != SIG_DFL && earlier != SIG_IGN) {
            earlier(signal);
            interrupted = 1;
            return;
        }
    }
    ::signal(signal, SIG_DFL);
    // The handler blocks its own signal while it runs, so the raised signal lands with its default
    // action once the handler returns.
    raise(signal);
}

// No SA_RESTART: a read blocked at the terminal fails with EINTR, and ReadSome then sees
// `interrupted`.
void Handle(int signal, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, previous);
}

// Reads into `bytes`; the count, or 0 with `result` set when the read ended otherwise.
ssize_t ReadSome(char* bytes, size_t size, TerminalInput& result) {
    for (;;) {
        // An interrupt noted before the call makes it return at once instead of blocking.
        ssize_t n = interrupted ? -1 : read(TheChannel().in, bytes, size);
        if (n > 0) {
            return n;
        }
        // EINTR from a signal that set nothing simply retries the read.
        if (n < 0 && errno == EINTR && !interrupted) {
            continue;
        }
        // A read of 0 bytes or a failure other than EINTR counts as the end of input.
        result = interrupted ? TerminalInput::Interrupted : TerminalInput::End;
        return 0;
    }
}

}  // namespace

void WriteTerminal(const std::string& utf8) {
    std::string text = TerminalText(utf8);
    WriteAll(TheChannel().out, text.data(), text.size());
}

size_t TerminalWidth() {
    winsize size;
    if (ioctl(TheChannel().out, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 80;
}

bool TerminalHasStyle() {
    const char* term = std::getenv("TERM");
    return isatty(TheChannel().out) && term != nullptr && *term != '\0' &&
           std::strcmp(term, "dumb") != 0;
}

TerminalQuestion::TerminalQuestion(bool keys) {
    // Cleared so that a Ctrl-C from an earlier question does not cancel this one.
    interrupted = 0;
    Handle(SIGINT, NoteInterrupt, &previousInterrupt);
    for (int i = 0; i < 3; ++i) {
        Handle(kEndingSignals[i], RestoreAndEnd, &previousEnding[i]);
    }
    // tcgetattr fails when input is not a terminal; reads then fall back to whole lines.
    singleKeys = keys && tcgetattr(TheChannel().in, &savedSettings) == 0;
    if (singleKeys) {
        termios settings = savedSettings;
        // VMIN 1 and VTIME 0 make each read return as soon as one byte arrives.
        settings.c_lflag &= ~(ICANON | ECHO);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        tcsetattr(TheChannel().in, TCSANOW, &settings);
    }
}

TerminalQuestion::~TerminalQuestion() {
    if (singleKeys) {
        tcsetattr(TheChannel().in, TCSANOW, &savedSettings);
        singleKeys = false;
    }
    for (int i = 0; i < 3; ++i) {
        sigaction(kEndingSignals[i], &previousEnding[i], nullptr);
    }
    sigaction(SIGINT, &previousInterrupt, nullptr);
}

TerminalInput ReadTerminalKey(char& key) {
    if (!singleKeys) {
        std::string line;
        TerminalInput result = ReadTerminalLine(line);
        key = line.empty() ? '\n' : line[0];
        return result;
    }
    for (;;) {
        char bytes[16];
        TerminalInput result = TerminalInput::Text;
        ssize_t n = ReadSome(bytes, sizeof bytes, result);
        if (n == 0) {
            return result;
        }
        // A cursor key arrives in one read as Esc plus more bytes, while Esc alone comes as a
        // single byte and is returned.
        if (n > 1 && bytes[0] == '\x1b') {
            continue;  // a cursor or function key, not Esc
        }
        // With ICANON off, Ctrl-D reaches the program as byte 4 and is taken as the end of input.
        if (bytes[0] == '\x04') {
            return TerminalInput::End;
        }
        key = bytes[0] == '\r' ? '\n' : bytes[0];
        return TerminalInput::Text;
    }
}

// Byte by byte, so that nothing typed ahead for the next question is taken.
TerminalInput ReadTerminalLine(std::string& utf8) {
    std::string line;
    TerminalInput result = TerminalInput::Text;
    char byte;
    // A line cut short by the end of input or an interrupt is dropped, and only the result is
    // returned.
    while (ReadSome(&byte, 1, result) == 1 && byte != '\n') {
        line += byte;
    }
    if (result != TerminalInput::Text) {
        return result;
    }
    // A carriage return from CRLF input is dropped.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    utf8 = TextFromCodeset(line, LocaleCodeset());
    return TerminalInput::Text;
}

std::string LocaleCodeset() {
    static const std::string codeset = [] {
        // newlocale reads the environment without changing the process's own locale; when it
        // fails, UTF-8 is assumed.
        locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
        if (user == static_cast<locale_t>(nullptr)) {
            return std::string("UTF-8");
        }
        std::string name = nl_langinfo_l(CODESET, user);
        freelocale(user);
        return name;
    }();
    return codeset;
}

std::string TextForCodeset(const std::string& utf8, const std::string& codeset) {
    // "//TRANSLIT" lets iconv approximate a missing character; only what it still refuses becomes
    // "?".
    return PassesUnchanged(codeset) ? utf8 : Convert(utf8, codeset + "//TRANSLIT", "UTF-8", true);
}

std::string TextFromCodeset(const std::string& text, const std::string& codeset) {
    return PassesUnchanged(codeset) ? text : Convert(text, "UTF-8", codeset, false);
}

std::string TerminalText(const std::string& utf8) {
    return TextForCodeset(utf8, LocaleCodeset());
}

std::string VisibleText(const std::string& utf8, bool keepLineBreaks) {
    std::string shown;
    for (char c : utf8) {
        auto byte = static_cast<unsigned char>(c);
        // Flipping bit 0x40 shows the control's letter, e.g. tab 0x09 becomes "^I"; bytes from
        // 0x80 up pass, so UTF-8 stays whole.
        if ((byte < 0x20 && !(keepLineBreaks && c == '\n')) || byte == 0x7F) {
            shown += '^';
            shown += static_cast<char>(byte ^ 0x40);
        } else {
            shown += c;
        }
    }
    return shown;
}
