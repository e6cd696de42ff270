// DorodEngine.AsyncOperation: a running asynchronous engine operation (a
// scene load, the unloading of unused assets, a bundle load) as scripts see
// it. Its first field is the address of the engine's operation, whose
// reference the object holds; the finaliser hands it back
// ("DorodEngine.AsyncOperation::InternalDestroy()"). A coroutine that yields
// it resumes when the operation completes.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/YieldInstruction.h"

#include <cstdint>

namespace DorodEngine
{
// Finalize: the release pattern, InternalDestroy, then the base finaliser
// even when the release raised; run by the collector's finaliser pass (main
// thread). The completed event: a callback taking the operation, combined
// with (or removed from) the one InvokeCompletionEvent calls.
// InvokeCompletionEvent, called by the engine when the operation completes:
// the completion callback (when set) with the operation, then the callback
// is cleared.
VO_MANAGED_CLASS(AsyncOperation, YieldInstruction_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Private, intptr_t, m_Ptr),
    FIELD(Private, vo::Vo2ZozDelegate*, m_completeCallback),
    METHOD(Private, void, InternalDestroy, ()),
    METHOD(Protected | Virtual, void, Finalize, ()),
    METHOD(Public | SpecialName, bool, get_isDone, ()),
    METHOD(Public | SpecialName, float, get_progress, ()),
    METHOD(Public | SpecialName, void, set_allowSceneActivation, (bool value)),
    METHOD(Public | SpecialName, void, add_completed, (vo::Vo2ZozDelegate * value)),
    METHOD(Public | SpecialName, void, remove_completed, (vo::Vo2ZozDelegate * value)),
    METHOD(Private, void, InvokeCompletionEvent, ()));
} // namespace DorodEngine
