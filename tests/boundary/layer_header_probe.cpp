// A program file that reaches past the boundary headers for one of a layer's own
// (LAYER_HEADER): the build must refuse it. The boundary headers before it must be found.
#include "error_numbers.h"
#include "notice.h"
#include "own_calls.h"
#include "status_line.h"
#include "text_boundary.h"
#include "usage_end.h"
#include "win32.h"
#include LAYER_HEADER
