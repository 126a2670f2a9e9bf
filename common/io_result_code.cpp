#include "io_result_code.h"

int32_t IoResultCode(DWORD windowsError) {
    if (windowsError >= 19 && windowsError <= 31) {
        return static_cast<int32_t>(windowsError) + 131;
    }
    if (windowsError == ERROR_SHARING_VIOLATION) {
        return ERROR_ACCESS_DENIED;
    }
    return static_cast<int32_t>(windowsError);
}
