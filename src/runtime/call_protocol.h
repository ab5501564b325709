#pragma once
// The words through which one procedure asks another to do something and learns how it went.
// They live in each procedure thread (ProcedureThread), so a procedure started on a thread of
// its own always finds them 0, and a request reaches only a procedure called on the caller's
// thread.

#include <cstdint>

namespace velmora::runtime {

// CallRequest values.
inline constexpr int32_t RequestInsert = 1;
inline constexpr int32_t RequestChange = 2;
inline constexpr int32_t RequestDelete = 3;
inline constexpr int32_t RequestSelect = 4;

// CallResponse values.  A procedure never hands back 0: it becomes ResponseCancelled.
inline constexpr int32_t ResponseCompleted = 1;
inline constexpr int32_t ResponseCancelled = 2;

// What a caller learns when its callee has returned: CallResponse and NavigationRequest as the
// callee left them.
struct CallResult {
    int32_t response = ResponseCancelled;
    int32_t navigation = 0;
};

}  // namespace velmora::runtime
