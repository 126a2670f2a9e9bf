#include "message_box.h"

#include "program_identity.h"

int ShowBox(const std::string& text, UINT style) {
    return MessageBoxA(nullptr, text.c_str(), ProgramTitle(kThisProgram).c_str(),
                       style | MB_SETFOREGROUND);
}

std::string NumberText(int32_t value) {
    return std::to_string(value);
}
