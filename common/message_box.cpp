/*
 * Shows every message in one box titled by the program, and pairs a failure's text with its number
 * only while the text can still end in it.
 */
#include "message_box.h"

#include "notice.h"
#include "number_text.h"
#include "program_identity.h"
#include "short_text.h"

int ShowBox(const std::string& text, UINT style) {
    return MessageBoxA(nullptr, text.c_str(), ProgramTitle(kThisProgram).c_str(),
                       style | MB_SETFOREGROUND);
}

NumberedMessage FailureMessage(const std::string& fixedText, const std::string& name,
                               int32_t number) {
    std::string ending = Ansi(" [kód ") + NumberText(number) + "]!";
    NumberedMessage message;
    message.text = JoinText({fixedText, name, ending});
    // A longer text is cut at kShortTextMax bytes, which can drop its " [kód N]!" ending, so no
    // number is then handed on.
    if (fixedText.size() + name.size() + ending.size() <= kShortTextMax) {
        message.shownNumber = number;
    }
    return message;
}

int ShowBox(const NumberedMessage& message, UINT style) {
    if (message.shownNumber) {
        // The number is handed on before the box is shown, as it belongs to the box that comes
        // next.
        ExplainNumberOfNextBox(*message.shownNumber, message.meaning);
    }
    return ShowBox(message.text, style);
}
