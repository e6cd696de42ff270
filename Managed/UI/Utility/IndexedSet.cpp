/*
 * Holds the parts of the indexed set that need no C++ element type: naming the generic definition,
 * allocating a closed instance and raising the two refusals.
 */
#include "Managed/UI/Utility/IndexedSet.h"

#include "Managed/DorodEngine/ManagedSupport.h"

namespace DorodEngine::UI
{
void IndexedSet1_Hook(vo::ClassInfo* klass)
{
    support::MakeGenericDefinition(klass, "IndexedSet`1");
}

IndexedSet1_o* IndexedSet1_Allocate(vo::ClassInfo* elementClass)
{
    vo::ClassInfo* klass = vo::GenericClassGet(IndexedSet1_o::vo_Class(), elementClass);
    auto* set = static_cast<IndexedSet1_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    // Both storage fields are still unset after this; IndexedSet<T>::New assigns the list and the
    // map before the set is used, since Count and Add go through them without a null check.
    IndexedSet1_o::vo_ConstructDefault(set);
    return set;
}

void IndexedSet1_RaiseInsert()
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(),
                                  "An indexed set keeps its own order: insert at a position is not supported; "
                                  "use Add or AddUnique."));
}

void IndexedSet1_RaiseEnumeration()
{
    vo::Raise(vo::CreateException(vo::corlib::NotImplementedException(),
                                  "An indexed set is not enumerated; iterate with Count and the indexer."));
}
} // namespace DorodEngine::UI
