#include "Managed/SkeletalAnimation/Core/ExposedList.h"

#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

namespace SkeletalAnimation
{
ExposedList1_o* ExposedList1_Allocate(vo::ClassInfo* elementClass)
{
    vo::ClassInfo* klass = vo::GenericClassGet(ExposedList1_o::vo_Class(), elementClass);
    auto* list = static_cast<ExposedList1_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    ExposedList1_o::vo_ConstructDefault(list);
    return list;
}

vo::Vo2ZozArray* ExposedList1_EmptyArray(vo::ClassInfo* elementClass)
{
    // One per element type for the life of the process: the strong handle
    // keeps it from the collector.
    vo::Vo2ZozArray* empty = vo::ArrayNew(elementClass, 0);
    vo::GCHandleNew(empty, vo::kGCHandleKindStrong);
    return empty;
}

vo::Vo2ZozObject* ExposedList1_o::UntypedGetEnumerator()
{
    return ExposedList1Enumerator_o::Start(this);
}

ExposedList1Enumerator_o* ExposedList1Enumerator_o::Start(ExposedList1_o* owner)
{
    ExposedList1Enumerator_o* enumerator = vo::New<ExposedList1Enumerator_o>();
    enumerator->list = owner;
    enumerator->ver = owner->version;
    return enumerator;
}

bool ExposedList1Enumerator_o::MoveNext()
{
    if (list == nullptr)
        ExposedList1_RaiseDisposed();
    if (ver != list->version)
        vo::RaiseEnumerationChanged();
    if (next < 0)
        return false;
    if (next < list->Count)
    {
        vo::Vo2ZozArray* items = list->items;
        vo::ClassInfo* arrayClass = items->klass;
        char* element = vo::ArrayData(items) + static_cast<size_t>(next) * static_cast<size_t>(arrayClass->elementSize);
        current = arrayClass->elementClass->valueType ? vo::Box(arrayClass->elementClass, element)
                                                      : *reinterpret_cast<vo::Vo2ZozObject**>(element);
        ++next;
        return true;
    }
    next = -1;
    current = nullptr;
    return false;
}

vo::Vo2ZozObject* ExposedList1Enumerator_o::get_Current()
{
    if (list == nullptr || next <= 0)
        ExposedList1_RaiseNoCurrent();
    return current;
}

void ExposedList1Enumerator_o::Reset()
{
    if (list == nullptr)
        ExposedList1_RaiseDisposed();
    if (ver != list->version)
        vo::RaiseEnumerationChanged();
    next = 0;
    current = nullptr;
}

void ExposedList1Enumerator_o::Dispose()
{
    list = nullptr;
}

void ExposedList1_RaiseOverflow()
{
    vo::Raise(vo::CreateException(vo::corlib::OverflowException(),
                                  "The list cannot grow beyond the largest array length."));
}

void ExposedList1_RaiseDisposed()
{
    vo::Raise(vo::CreateException(vo::corlib::ObjectDisposedException(),
                                  "Cannot access a disposed object.\nObject name: 'ExposedList`1+Enumerator'."));
}

void ExposedList1_RaiseNoCurrent()
{
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(),
                                  "Enumeration has either not started or has already finished."));
}
} // namespace SkeletalAnimation
