// A file of a lower folder that reaches up for a header of a folder built on it (UPPER_HEADER):
// the build must refuse it, so that the folders stay in layers (common/ under staging/, staging/
// under the programs). The headers of its own folder and the ones below, before it, must be
// found.
#include "message_box.h"
#include "win32.h"
#include OWN_HEADER
#include UPPER_HEADER
