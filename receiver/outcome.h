// After Zelpull's transfer: the received file named, saved or discarded, and the user told.
#pragma once

#include "receive_protocol.h"
#include "receiver_run.h"

// Names, saves or discards what was received and tells the user.
void HandleTransferOutcome(const ReceiverRun& run, const TransferOutcome& outcome);
