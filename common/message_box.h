// Program frame: the one message box every message goes through, its styles, and the
// messages of failures that end in their number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "win32.h"

// Box styles the programs pass (ShowBox adds MB_SETFOREGROUND).
constexpr UINT kStyleInstruction = MB_OKCANCEL;                        // 1
constexpr UINT kStyleError = MB_ICONHAND | MB_OK;                      // 16
constexpr UINT kStyleQuestion = MB_ICONQUESTION | MB_YESNO;            // 36
constexpr UINT kStyleWarning = MB_ICONEXCLAMATION | MB_OK;             // 48
constexpr UINT kStyleWarningQuestion = MB_ICONEXCLAMATION | MB_YESNO;  // 52
constexpr UINT kStyleSuccess = MB_ICONASTERISK | MB_OK;                // 64
// A question whose Yes throws data away or replaces them: No is the default, so that Enter
// (or a key meant for the box before) loses nothing.
constexpr UINT kStyleQuestionNoByDefault = kStyleQuestion | MB_DEFBUTTON2;                // 292
constexpr UINT kStyleWarningQuestionNoByDefault = kStyleWarningQuestion | MB_DEFBUTTON2;  // 308

int ShowBox(const std::string& text, UINT style);

// A failure's message that ends in its error number, " [kód N]!", and the number beside it,
// so that the layer can tell what it means without reading it back out of the text.
struct NumberedMessage {
    std::string text;
    // The number, while the text still ends in it: a long name can cut it off.
    std::optional<int32_t> shownNumber;
    // What the number means in this case, where that is not its usual meaning (error_numbers.h).
    const char* meaning = nullptr;
};

// `fixedText`, `name`, " [kód ", `number`, "]!", cut at 255 bytes as every message.
NumberedMessage FailureMessage(const std::string& fixedText, const std::string& name,
                               int32_t number);

// ShowBox of the message's text, with its number handed to the layer just before.
int ShowBox(const NumberedMessage& message, UINT style);
