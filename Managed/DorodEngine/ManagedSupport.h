// Small pieces that the compiled classes of this assembly share: list
// operations the runtime's List`1 does not offer yet, virtual calls through
// the invokers, and string helpers.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstring>
#include <string>

namespace DorodEngine
{
namespace support
{
template <class T> void ListClear(vo::List<T>* list)
{
    vo::NullCheck(list);
    if (list->_items != nullptr && list->_size > 0)
        std::memset(static_cast<void*>(list->_items->Data()), 0, sizeof(T) * static_cast<size_t>(list->_size));
    list->_size = 0;
    ++list->_version;
}

template <class T> void ListAddRange(vo::List<T>* to, vo::List<T>* from)
{
    vo::NullCheck(from);
    int32_t count = from->_size;
    for (int32_t i = 0; i < count; ++i)
        to->Add(from->_items->Data()[i]);
}

template <class T> bool ListContains(vo::List<T>* list, T value)
{
    for (int32_t i = 0; i < vo::NullCheck(list)->_size; ++i)
        if (list->_items->Data()[i] == value)
            return true;
    return false;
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

// Calls the override of declared (a virtual method) on self through its
// invoker; a managed exception propagates.
inline vo::Vo2ZozObject* InvokeVirtual(const vo::MethodInfo* declared, vo::Vo2ZozObject* self, void** args)
{
    return vo::RuntimeInvoke(vo::GetVirtualMethod(vo::NullCheck(self), declared), self, args, nullptr);
}
inline bool UnboxBool(vo::Vo2ZozObject* boxed)
{
    return boxed != nullptr && *static_cast<const uint8_t*>(vo::Unbox(boxed)) != 0;
}

inline std::string Utf8(const vo::Vo2ZozString* s)
{
    if (s == nullptr)
        return std::string();
    std::string out(static_cast<size_t>(s->length) * 4, '\0');
    out.resize(vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
    return out;
}
inline bool IsNullOrEmpty(const vo::Vo2ZozString* s)
{
    return s == nullptr || s->length == 0;
}
// System.Object::ToString of o, through its override (a string is its own
// text).
vo::Vo2ZozString* ObjectToString(vo::Vo2ZozObject* o);
// Composite formatting: "{index[,alignment][:format]}" items replaced by the
// arguments' texts (null as empty), "{{" and "}}" as braces. Format texts
// are not applied yet (the arguments' own ToString is used). Null format or
// arguments: ArgumentNullException; a malformed item or an index outside the
// arguments: System.FormatException.
vo::Vo2ZozString* FormatComposite(vo::Vo2ZozString* format, vo::Array<vo::Vo2ZozObject*>* args);
} // namespace support
} // namespace DorodEngine
