/*
 * Implements the non-template part of the list: allocation by runtime element class, the heap
 * enumerator and the raise helpers. Both GetEnumerator forms go through Start, which snapshots the
 * list's version; MoveNext then copies one element at a time into a one-element array that both
 * Current forms read. The next field doubles as state: 0 before the first step, the number of
 * steps taken while running, -1 after the end.
 */
#include "Managed/SkeletalAnimation/Core/ExposedList.h"

#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

#include <cstring>

namespace SkeletalAnimation
{
// Each typed New assigns items itself once this returns.
ExposedList1_o* ExposedList1_Allocate(vo::ClassInfo* elementClass)
{
    vo::ClassInfo* klass = vo::GenericClassGet(ExposedList1_o::vo_Class(), elementClass);
    auto* list = static_cast<ExposedList1_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    ExposedList1_o::vo_ConstructDefault(list);
    return list;
}

// Makes a new array on each call; the sharing comes from the function-local static in the typed
// EmptyArray.
vo::Vo2ZozArray* ExposedList1_EmptyArray(vo::ClassInfo* elementClass)
{
    // One per element type for the life of the process: the strong handle
    // keeps it from the collector.
    vo::Vo2ZozArray* empty = vo::ArrayNew(elementClass, 0);
    vo::GCHandleNew(empty, vo::kGCHandleKindStrong);
    return empty;
}

vo::IEnumerator1_o<vo::TypeParam<0>*>* ExposedList1_o::TypedGetEnumerator()
{
    return reinterpret_cast<vo::IEnumerator1_o<vo::TypeParam<0>*>*>(ExposedList1Enumerator_o::Start(this));
}

vo::Vo2ZozObject* ExposedList1_o::UntypedGetEnumerator()
{
    return ExposedList1Enumerator_o::Start(this);
}

ExposedList1Enumerator_o* ExposedList1Enumerator_o::Start(ExposedList1_o* owner)
{
    vo::ClassInfo* elementClass = owner->vo_TypeArgument(0);
    vo::ClassInfo* klass = vo::GenericClassGet(ExposedList1Enumerator_o::vo_Class(), elementClass);
    vo::Vo2ZozArray* held = vo::ArrayNew(elementClass, 1);
    auto* enumerator = static_cast<ExposedList1Enumerator_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    ExposedList1Enumerator_o::vo_ConstructDefault(enumerator);
    enumerator->list = owner;
    enumerator->ver = owner->version;
    enumerator->current = held;
    return enumerator;
}

bool ExposedList1Enumerator_o::MoveNext()
{
    if (list == nullptr)
        ExposedList1_RaiseDisposed();
    // Runs before the finished test, so a list changed after the end still raises.
    if (ver != list->version)
        vo::RaiseEnumerationChanged();
    if (next < 0)
        return false;
    if (next < list->Count)
    {
        // Count is a public field: one set past the array is a bounds error.
        vo::BoundsCheck(list->items, static_cast<uintptr_t>(next));
        // Elements are copied by byte size: with 12-byte elements, index 2 starts at byte 24.
        const size_t size = static_cast<size_t>(current->klass->elementSize);
        std::memcpy(vo::ArrayData(current), vo::ArrayData(list->items) + static_cast<size_t>(next) * size, size);
        ++next;
        return true;
    }
    next = -1;
    return false;
}

// Reads a pointer-sized value, which fits reference elements; value types get
// ExposedList1Enumerator_ValueCurrent instead.
vo::TypeParam<0>* ExposedList1Enumerator_o::get_Current()
{
    return *reinterpret_cast<vo::TypeParam<0>**>(vo::ArrayData(current));
}

vo::Vo2ZozObject* ExposedList1Enumerator_o::UntypedCurrent()
{
    if (list == nullptr || next <= 0)
        ExposedList1_RaiseNoCurrent();
    vo::ClassInfo* elementClass = current->klass->elementClass;
    char* element = vo::ArrayData(current);
    return elementClass->valueType ? vo::Box(elementClass, element) : *reinterpret_cast<vo::Vo2ZozObject**>(element);
}

void ExposedList1Enumerator_o::Reset()
{
    if (list == nullptr)
        ExposedList1_RaiseDisposed();
    // ver is not refreshed here, so Reset cannot revive an enumeration whose list has changed.
    if (ver != list->version)
        vo::RaiseEnumerationChanged();
    next = 0;
    std::memset(vo::ArrayData(current), 0, static_cast<size_t>(current->klass->elementSize));
}

void ExposedList1Enumerator_o::Dispose()
{
    // The null list is the disposed mark that MoveNext and Reset test; current keeps its element.
    list = nullptr;
}

// Reached when Count + n itself exceeds the limit; a doubled capacity beyond it is clamped
// instead.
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
