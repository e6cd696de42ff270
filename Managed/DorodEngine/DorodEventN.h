// DorodEngine.Events.DorodEvent`2, `3 and `4: events with two to four
// arguments. Their listeners are the serialized ones, made into calls of the
// same arguments (InvokableCall`N) by the base's persistent-call machinery
// and run through the untyped Invoke(object[]); the field of the argument
// array stays null.
#pragma once

#include "Managed/DorodEngine/DorodEventBase.h"
#include "Managed/DorodEngine/InvokableCallN.h"

namespace DorodEngine
{
#define DORODENGINE_DORODEVENTN_FIELDS(FIELD, STATIC) \
    FIELD(vo::Array<vo::Vo2ZozObject*>*, m_InvokeArguments, vo::kFieldPrivate | vo::kFieldNotSerialized)
struct DorodEvent2_o : DorodEventBase_o
{
    VO_FIELDS(DORODENGINE_DORODEVENTN_FIELDS)
    VO_CLASS();
};
struct DorodEvent3_o : DorodEvent2_o
{
    VO_CLASS();
};
struct DorodEvent4_o : DorodEvent2_o
{
    VO_CLASS();
};

// The generic definition of DorodEvent`count (2 to 4), else null.
vo::ClassInfo* DorodEventDefinition(int count);
void DorodEventN__ctor(DorodEvent2_o* self);
// new DorodEvent`N<arguments...>().
DorodEvent2_o* DorodEventN_New(vo::ClassInfo* const* argumentClasses, int count);
} // namespace DorodEngine
