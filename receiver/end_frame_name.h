// The name the device sends in the end frame of a text or a section backup.
#pragma once

#include <string>

#include "receive_protocol.h"
#include "transfer_mode.h"

// The name the device sent in the end frame, cleaned and with the mode's extension; empty
// when there is none.
std::string NameFromEndFrame(const FrameBuffer& frame, TransferMode mode);
