// DorodEngine.AsyncOperation: a running asynchronous engine operation (a
// scene load, the unloading of unused assets, a bundle load) as scripts see
// it. Its first field is the address of the engine's operation, whose
// reference the object holds; the finaliser hands it back
// ("DorodEngine.AsyncOperation::InternalDestroy()"). A coroutine that yields
// it resumes when the operation completes.
#pragma once

#include "Managed/DorodEngine/YieldInstruction.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_ASYNCOPERATION_FIELDS(FIELD, STATIC)                  \
    FIELD(intptr_t, m_Ptr, vo::kFieldPrivate)                             \
    FIELD(vo::Vo2ZozDelegate*, m_completeCallback, vo::kFieldPrivate)
struct AsyncOperation_o : YieldInstruction_o
{
    VO_FIELDS(DORODENGINE_ASYNCOPERATION_FIELDS)
    VO_CLASS();
};

void AsyncOperation__ctor(AsyncOperation_o* self);
void AsyncOperation_InternalDestroy(AsyncOperation_o* self);
// The release pattern: InternalDestroy, then the base finaliser even when
// the release raised. Run by the collector's finaliser pass (main thread).
void AsyncOperation_Finalize(AsyncOperation_o* self);
bool AsyncOperation_get_isDone(AsyncOperation_o* self);
float AsyncOperation_get_progress(AsyncOperation_o* self);
void AsyncOperation_set_allowSceneActivation(AsyncOperation_o* self, bool value);
// The completed event: a callback taking the operation, combined with (or
// removed from) the one InvokeCompletionEvent calls.
void AsyncOperation_add_completed(AsyncOperation_o* self, vo::Vo2ZozDelegate* value);
void AsyncOperation_remove_completed(AsyncOperation_o* self, vo::Vo2ZozDelegate* value);
// Called by the engine when the operation completes: the completion
// callback (when set) with the operation, then the callback is cleared.
void AsyncOperation_InvokeCompletionEvent(AsyncOperation_o* self);
} // namespace DorodEngine
