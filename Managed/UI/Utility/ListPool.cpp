/*
 * Builds the untyped pool behind each ListPool<T>: an object pool of lists whose release callback
 * empties the list. The first ListPool<T>::Pool call takes a root slot from here, stores the new
 * pool in it and reads that slot from then on.
 */
#include "Managed/UI/Utility/ListPool.h"

#include "Managed/DorodEngine/ManagedSupport.h"

#include <cstring>

namespace DorodEngine::UI
{
void ListPool1_Hook(vo::ClassInfo* klass)
{
    support::MakeGenericDefinition(klass, "ListPool`1");
}

void ListPool1_o::ClearList(vo::Vo2ZozObject* toClear)
{
    // Every closing of List`1 has the same layout; only the element size
    // differs, and the items array knows it.
    auto* list = reinterpret_cast<vo::List<uint8_t>*>(vo::NullCheck(toClear));
    if (list->_size > 0 && list->_items != nullptr)
    {
        const size_t elementSize = static_cast<size_t>(list->_items->klass->elementSize);
        // The smaller of size and array length bounds the memset; 3 items of 8 bytes in an array
        // of 16 clear 24 bytes.
        const size_t used = static_cast<size_t>(list->_size) < list->_items->maxLength
                                ? static_cast<size_t>(list->_size)
                                : static_cast<size_t>(list->_items->maxLength);
        // Without zeroing, a list waiting in the pool would keep its old items reachable for the
        // collector.
        std::memset(vo::ArrayData(list->_items), 0, used * elementSize);
    }
    list->_size = 0;
    ++list->_version;
}

ObjectPool1_o* ListPool1_NewPool(vo::ClassInfo* elementClass)
{
    vo::ClassInfo* listClass = vo::ListClassGet(elementClass);
    static const vo::MethodInfo* s_Clear = vo::ClassGetMethod(ListPool1_o::vo_Class(), "ClearList", 1);
    vo::ClassInfo* actionClass = vo::GenericClassGet(DorodAction1_o::vo_Class(), listClass);
    auto* clear = static_cast<DorodAction1_o*>(vo::DelegateCreate(actionClass, nullptr, s_Clear));
    // No get callback is needed, because lists are emptied on release and new ones start empty.
    return ObjectPool1_New(listClass, nullptr, clear);
}

vo::Vo2ZozObject** ListPool1_NewRoot()
{
    auto** root = static_cast<vo::Vo2ZozObject**>(vo::AllocateRooted(sizeof(vo::Vo2ZozObject*)));
    *root = nullptr;
    return root;
}
} // namespace DorodEngine::UI
