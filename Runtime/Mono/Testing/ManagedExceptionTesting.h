// What the tests of natives and managed calls check of the managed side: a
// managed string as UTF-8, and the managed exception a call raised.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Mono/ScriptingApi.h"

#include <string>

namespace managedtesting
{
// The string's text, "<null>" for a null string.
inline std::string Utf8(vo::Vo2ZozString* s)
{
    return s == nullptr ? "<null>" : ScriptingStringToCppString(s).c_str();
}

// "Class: message" of the managed exception fn raised, "" when none.
template <class Fn> std::string Raised(Fn fn)
{
    try
    {
        fn();
    }
    catch (const vo::ManagedException& e)
    {
        vo::Vo2ZozException* ex = e.GetException();
        return std::string(vo::ClassGetFullName(ex->klass)) + ": " + Utf8(ex->message);
    }
    return "";
}
} // namespace managedtesting
