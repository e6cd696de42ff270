// DorodEngine.Coroutine: the handle of a running coroutine that
// StartCoroutine returns and that another coroutine may yield to wait for it.
// Its one field is the address of the engine's coroutine record, set by the
// engine (the object is made without a constructor); the finaliser hands the
// record back ("DorodEngine.Coroutine::ReleaseCoroutine()").
//
// DorodEngine.SetupCoroutine: the static helpers through which the engine
// steps a coroutine's enumerator and calls a member by name.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/YieldInstruction.h"

#include <cstdint>

namespace DorodEngine
{
// Finalize: the release pattern, ReleaseCoroutine, then the base finaliser
// even when the release raised; run by the collector's finaliser pass (main
// thread).
VO_MANAGED_CLASS(Coroutine, YieldInstruction_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, intptr_t, m_Ptr),
    METHOD(Protected | Virtual, void, Finalize, ()));

// InvokeMoveNext: enumerator.MoveNext() through the interface, its answer
// stored as a bool at returnValueAddress. NullReferenceException for a null
// enumerator. InvokeMember: the instance method methodName of behaviour's
// class (bases included) with data as its one argument when data is not
// null, else without arguments; its result. MissingMethodException when
// there is none.
VO_MANAGED_CLASS(SetupCoroutine, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    NO_CTOR(),
    STATIC_METHOD(Public, void, InvokeMoveNext, (vo::Vo2ZozObject* enumerator, void* returnValueAddress)),
    STATIC_METHOD(Public, vo::Vo2ZozObject*, InvokeMember,
                  (vo::Vo2ZozObject* behaviour, vo::Vo2ZozString* methodName, vo::Vo2ZozObject* data)));
} // namespace DorodEngine
