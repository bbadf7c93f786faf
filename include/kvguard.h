// Guarded functions: the whole body runs inside a try block whose catch-all
// handler writes the call-stack report to the engine's message stream
// (tools/kvmessages.h: std::cout unless the host set another) and rethrows the
// very same exception. Usage, one line at each end of the body:
//
//     void KvCObject::Draw(void)
//     {
//         KV_GUARD_BEGIN("void KvCObject::Draw(void)");
//         ...
//         KV_GUARD_END;
//     }
//
// The label is the signature as written in the source. The report carries the
// handler's line (the line of KV_GUARD_END), this source file as the compiler
// records it and its compile date and time, so the macros must expand in the
// guarded function's own file.
#pragma once

#include <iostream>

#include "tools/kvmessages.h"

namespace Korvane {

// Writes the seven-line call-stack report for one guarded function.
void KvWriteCallStack(std::ostream &out, const char *module, int line, const char *file,
                      const char *date, const char *time);

}  // namespace Korvane

#define KV_GUARD_BEGIN(signature)                          \
    static const char *const KvGuardModule_ = (signature); \
    try {

#define KV_GUARD_END                                                                          \
    }                                                                                         \
    catch (...)                                                                               \
    {                                                                                         \
        ::Korvane::KvWriteCallStack(::Korvane::KvMessageStream(), KvGuardModule_, __LINE__,   \
                                    __FILE__, __DATE__, __TIME__);                            \
        throw;                                                                                \
    }                                                                                         \
    static_assert(true, "")
