// System.Collections.Generic.Stack`1 of the class library, as compiled code
// uses it: a growable array whose end is the top.
//
//     vo::Stack<T>* s = vo::Stack<T>::New();
//     s->Push(v); T top = s->Peek(); T v = s->Pop(); s->Count(); s->Contains(v); s->Clear();
//     for (auto it = s->Begin(); it.MoveNext();) it.Current();   // top first
//
// Pop and Peek of an empty stack raise InvalidOperationException "Stack
// empty."; Contains uses the default equality (VoEqualityComparer.h). A
// change after Begin makes the enumerator's next MoveNext raise
// InvalidOperationException.
//
// Threads: one thread at a time per stack. Memory: the items array lives in
// the collected heap; the stack object is a managed object of the one class
// "Stack`1".
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>
#include <cstring>

namespace vo
{
#define VO_STACK_FIELDS(FIELD, STATIC)                 \
    FIELD(Vo2ZozArray*, _array, ::vo::kFieldPrivate) \
    FIELD(int32_t, _size, ::vo::kFieldPrivate)       \
    FIELD(int32_t, _version, ::vo::kFieldPrivate)
struct StackBase_o : Vo2ZozObject
{
    VO_FIELDS(VO_STACK_FIELDS)
    VO_CLASS();
};

[[noreturn]] void RaiseStackEmpty();

template <class T> struct Stack : StackBase_o
{
    static Stack* New() { return static_cast<Stack*>(ObjectNewChecked(StackBase_o::vo_Class())); }

    int32_t Count() const { return _size; }

    void Push(T value)
    {
        Array<T>* items = Items();
        if (items == nullptr || static_cast<uintptr_t>(_size) == items->maxLength)
        {
            intptr_t capacity = items == nullptr || items->maxLength == 0 ? 4 : static_cast<intptr_t>(items->maxLength) * 2;
            Array<T>* grown = Array<T>::New(capacity);
            if (items != nullptr)
                std::memcpy(static_cast<void*>(grown->Data()), items->Data(), sizeof(T) * static_cast<size_t>(_size));
            _array = grown;
            items = grown;
        }
        items->Data()[_size++] = value;
        ++_version;
    }
    T Pop()
    {
        if (_size == 0)
            RaiseStackEmpty();
        T* data = Items()->Data();
        T value = data[--_size];
        // The vacated slot must not keep a reference alive.
        std::memset(static_cast<void*>(data + _size), 0, sizeof(T));
        ++_version;
        return value;
    }
    T Peek() const
    {
        if (_size == 0)
            RaiseStackEmpty();
        return Items()->Data()[_size - 1];
    }
    bool Contains(const T& value) const
    {
        for (int32_t i = _size - 1; i >= 0; --i)
            if (EqualityComparer<T>::Equals(Items()->Data()[i], value))
                return true;
        return false;
    }
    void Clear()
    {
        if (_size > 0)
            std::memset(static_cast<void*>(Items()->Data()), 0, sizeof(T) * static_cast<size_t>(_size));
        _size = 0;
        ++_version;
    }

    // From the top down.
    struct Enumerator
    {
        Stack* stack;
        int32_t version;
        // The next index to hand out; -1 once done.
        int32_t index;
        T current;
        bool MoveNext()
        {
            if (version != stack->_version)
                RaiseEnumerationChanged();
            if (index >= 0 && index < stack->_size)
            {
                current = stack->Items()->Data()[index--];
                return true;
            }
            index = -1;
            current = T();
            return false;
        }
        T Current() const { return current; }
    };
    Enumerator Begin() { return Enumerator{this, _version, _size - 1, T()}; }

private:
    Array<T>* Items() const { return static_cast<Array<T>*>(_array); }
};
} // namespace vo
