// What the runtime's tests read back from the managed side: a managed string
// as UTF-8, and the managed exception a call raised.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <string>

namespace votesting
{
// The string's text, "<null>" for a null string.
inline std::string Utf8(const vo::Vo2ZozString* s)
{
    if (s == nullptr)
        return "<null>";
    std::string out(static_cast<size_t>(s->length) * 3, '\0');
    out.resize(vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
    return out;
}

// "Class: message" of the managed exception fn raised, "" for none.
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
} // namespace votesting
