// Small pieces that the compiled classes of this assembly share: list
// operations beyond the runtime's List`1, virtual calls through the
// invokers, and string helpers.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstring>
#include <string>

namespace DorodEngine
{
namespace support
{
template <class T> void ListAddRange(vo::List<T>* to, vo::List<T>* from)
{
    vo::NullCheck(from);
    int32_t count = from->_size;
    for (int32_t i = 0; i < count; ++i)
        to->Add(from->_items->Data()[i]);
}

// Removes every element for which remove(element) is true, keeping the order
// of the others; answers how many went.
template <class T, class Pred> int32_t ListRemoveAll(vo::List<T>* list, Pred remove)
{
    vo::NullCheck(list);
    int32_t kept = 0;
    int32_t count = list->_size;
    for (int32_t i = 0; i < count; ++i)
    {
        T value = list->_items->Data()[i];
        if (!remove(value))
            list->_items->Data()[kept++] = value;
    }
    for (int32_t i = kept; i < count; ++i)
        list->_items->Data()[i] = T();
    list->_size = kept;
    ++list->_version;
    return count - kept;
}


inline std::string Utf8(const vo::Vo2ZozString* s)
{
    if (s == nullptr)
        return std::string();
    std::string out(static_cast<size_t>(s->length) * 4, '\0');
    out.resize(vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
    return out;
}
// The hook of a generic definition written in the concise form, which names
// a class by an identifier: the class's name with its arity ("DorodEvent`1")
// and the definition mark, set while the class is built (before it is
// registered by name or closed).
inline void MakeGenericDefinition(vo::ClassInfo* klass, const char* name)
{
    klass->name = name;
    klass->isGenericDefinition = true;
}

inline bool IsNullOrEmpty(const vo::Vo2ZozString* s)
{
    return s == nullptr || s->length == 0;
}
// System.Object::ToString of o, through its override (a string is its own
// text).
vo::Vo2ZozString* ObjectToString(vo::Vo2ZozObject* o);
// Raises System.ArgumentException with message, naming parameterName (its
// message ends "\nParameter name: <name>", as the class library's does).
[[noreturn]] void RaiseArgumentException(const char* message, const char* parameterName);
} // namespace support
} // namespace DorodEngine
