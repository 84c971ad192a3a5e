// The reports every layer of the core makes: a failure recorded under the
// operation's name with the status it returns, and the pass-up of a callee's failure.
#pragma once

#include "dderr.h"

namespace ddzReports {

//! Records message under operation with status as its severity and returns status.
inline int report(const char* operation, int line, const char* message, int status = ddzError, const void* object = nullptr) {
    dderrorSet(operation, 1, status, object, line, message);
    return status;
}

//! A called layer failed: "User Abort Detected" under this operation, -1.
inline int userAbort(const char* operation, int line) { return report(operation, line, "User Abort Detected", ddzUserAbort); }

}  // namespace ddzReports
