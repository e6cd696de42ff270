// DorodEngine.UI.ListPool`1: one process-wide pool of lists per element
// type, for scratch lists borrowed and given back within one operation:
//
//     vo::List<Graphic_o*>* graphics = ListPool<Graphic_o*>::Get();   // empty
//     ...
//     ListPool<Graphic_o*>::Release(graphics);   // cleared, capacity kept
//
// Each element type's pool is an ObjectPool of lists made on first use, with
// no get callback and a release callback that clears the list, so a borrowed
// list is always empty and a released one keeps its storage for the next
// borrower. A list must not be used after it is released.
#pragma once

#include "Managed/UI/Utility/ObjectPool.h"

namespace DorodEngine::UI
{
void ListPool1_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(ListPool1, vo::Object_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    // The release callback of every element type's pool: empties the list
    // (any List`1), clearing the slots it used.
    STATIC_METHOD(Private, void, ClearList, (vo::Vo2ZozObject* toClear)),
    HOOK(ListPool1_Hook));

// The pool of lists of elementClass, with the clearing release callback.
ObjectPool1_o* ListPool1_NewPool(vo::ClassInfo* elementClass);
// A slot that the collector scans for as long as the process runs.
vo::Vo2ZozObject** ListPool1_NewRoot();

template <class T> struct ListPool
{
    using ListType = vo::List<T>;

    static ListType* Get() { return static_cast<ListType*>(Pool()->Get()); }
    static void Release(ListType* toRelease) { Pool()->Release(toRelease); }
    // The pool itself (made on the first use of T).
    static ObjectPool1_o* Pool()
    {
        static vo::Vo2ZozObject** s_ListPool = [] {
            vo::Vo2ZozObject** root = ListPool1_NewRoot();
            *root = ListPool1_NewPool(vo::ClassOf<T>());
            return root;
        }();
        return static_cast<ObjectPool1_o*>(*s_ListPool);
    }
};
} // namespace DorodEngine::UI
