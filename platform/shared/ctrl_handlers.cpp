/*
 * Keeps the handlers in one vector in the order they were added; adding one twice keeps two
 * entries, and removing drops only the first.
 */
#include "ctrl_handlers.h"

namespace {

std::vector<PHANDLER_ROUTINE> handlers;

}  // namespace

void AddCtrlHandler(PHANDLER_ROUTINE handler) {
    handlers.push_back(handler);
}

void RemoveCtrlHandler(PHANDLER_ROUTINE handler) {
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
        if (*it == handler) {
            handlers.erase(it);
            break;
        }
    }
}

const std::vector<PHANDLER_ROUTINE>& CtrlHandlers() {
    return handlers;
}
