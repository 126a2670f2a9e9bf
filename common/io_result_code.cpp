/*
 * Raises ERROR_WRITE_PROTECT through ERROR_GEN_FAILURE by kDeviceErrorRaise, shows a sharing
 * violation as access denied, and leaves any other error as it is.
 */
#include "io_result_code.h"

#include "error_numbers.h"

int32_t IoResultCode(DWORD windowsError) {
    if (windowsError >= ERROR_WRITE_PROTECT && windowsError <= ERROR_GEN_FAILURE) {
        return static_cast<int32_t>(windowsError) + kDeviceErrorRaise;
    }
    if (windowsError == ERROR_SHARING_VIOLATION) {
        return ERROR_ACCESS_DENIED;
    }
    return static_cast<int32_t>(windowsError);
}
