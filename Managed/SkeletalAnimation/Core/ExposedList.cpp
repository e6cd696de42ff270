#include "Managed/SkeletalAnimation/Core/ExposedList.h"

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
