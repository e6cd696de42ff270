// Scratch lists for the dispatcher until the assembly's pooled lists
// (Utility/ListPool.h) are merged in: the same calls, ListPool<T>::Get()
// (an empty list) and ListPool<T>::Release(list) (cleared, kept for the next
// Get), over one stack of lists per element type held in a slot the
// collector scans. Replaced by Utility/ListPool.h, which it must not be included with.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"

#include <cstdint>

namespace DorodEngine::UI
{
template <class T> struct ListPool
{
    using ListType = vo::List<T>;
    using Stack = vo::List<vo::Vo2ZozObject*>;

    static ListType* Get()
    {
        Stack* stack = Pool();
        const int32_t count = stack->Count();
        if (count == 0)
            return ListType::New();
        auto* list = static_cast<ListType*>(stack->At(count - 1));
        stack->RemoveAt(count - 1);
        return list;
    }
    static void Release(ListType* toRelease)
    {
        vo::NullCheck(toRelease)->Clear();
        Pool()->Add(toRelease);
    }
    // The stack of released lists (made on the first use of T).
    static Stack* Pool()
    {
        static Stack** const s_Root = [] {
            auto** root = static_cast<Stack**>(vo::AllocateRooted(sizeof(Stack*)));
            *root = Stack::New();
            return root;
        }();
        return *s_Root;
    }
};
} // namespace DorodEngine::UI
