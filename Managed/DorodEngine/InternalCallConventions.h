// How the managed engine API's classes are written, so that the wrappers and
// the engine's natives line up.
//
// Every member of these classes is either an internal-call wrapper (a method
// without a managed body of its own, which finds the native registered under
// its name on first use and forwards to it from then on) or managed logic
// (arithmetic on value types, argument checks, overloads that fill in
// defaults, delegate invocation).
//
// An internal-call wrapper names its native with one constant text, the
// signature form: "Namespace.Class::Method(Param.Type,...)", parameters as full
// managed type names separated by commas without blanks, "&" after a
// by-reference parameter, "[]" after an array, "/" between an outer and a
// nested type, "()" without parameters. The natives are registered under the
// text before "(", so overloads that share a bare name share the native.
//
// What the native receives:
// - instance members: the managed object first, then the arguments in order;
//   static members: the arguments in order; no method descriptor;
// - value-type arguments or results: the public member copies each argument
//   into a local and calls the static "INTERNAL_CALL_" form with the object
//   (for an instance member), the locals' addresses and the address of a
//   zero-filled result local (InternalCallWithResult); a value-type property
//   reads through the "INTERNAL_get_" form the same way;
// - booleans as 32-bit integers (ToInternalBool, FromInternalBool);
// - strings, arrays and managed objects as references, returned as they are.
//
// Engine-object wrappers derive from DorodEngine.Object and never read its
// native pointer themselves: they pass the managed object to the native.
// Classes that own native data without being engine objects keep its address
// in their first instance field (a pointer-sized integer, 0 for none), which
// the managed side only tests against zero and clears.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace DorodEngine
{
// System.Boolean as it crosses to and from a native.
inline int32_t ToInternalBool(bool value)
{
    return value ? 1 : 0;
}
inline bool FromInternalBool(int32_t value)
{
    return value != 0;
}

// Calls native with args followed by the address of a zero-filled local of
// type T, and returns the local: a native that writes nothing yields zero.
template <class T, class Native, class... Args> T InternalCallWithResult(Native native, Args... args)
{
    static_assert(std::is_trivially_copyable_v<T>, "results cross as plain bytes");
    T result;
    std::memset(static_cast<void*>(&result), 0, sizeof(T));
    native(args..., &result);
    return result;
}

// Releasing a native peer from a finaliser: the release step, then the base
// finaliser also when the release raised, then the release's exception again.
template <class Self, class Release, class BaseFinalize>
void FinalizeWithNativeRelease(Self* self, Release release, BaseFinalize baseFinalize)
{
    try
    {
        release(self);
    }
    catch (const vo::ManagedException& raised)
    {
        // The copy keeps the exception object alive through its own handle.
        vo::ManagedException pending(raised);
        baseFinalize(self);
        throw pending;
    }
    baseFinalize(self);
}
} // namespace DorodEngine
