// DorodEngine.Events.DorodEvent`2, `3 and `4: events with two to four
// arguments. Their listeners are the serialized ones, made into calls of the
// same arguments (InvokableCall`N) by the base's persistent-call machinery
// and run through the untyped Invoke(object[]); the field of the argument
// array stays null. Each class derives from the events' base, as declared.
#pragma once

#include "Managed/DorodEngine/DorodEventBase.h"
#include "Managed/DorodEngine/InvokableCallN.h"

namespace DorodEngine
{
void DorodEventN_Hook(vo::ClassInfo* klass);

#define DORODENGINE_DORODEVENTN(N)                                                                              \
    VO_MANAGED_CLASS(DorodEvent##N, DorodEventBase_o, kCoreModuleAssembly, "DorodEngine.Events",                \
                     vo::kClassPublic | vo::kClassSerializable,                                                 \
        FIELD(Private | NonSerialized, vo::Array<vo::Vo2ZozObject*>*, m_InvokeArguments),                       \
        METHOD(Protected | Virtual, vo::Vo2ZozReflectionMethod*, FindMethod_Impl,                               \
               (vo::Vo2ZozString* name, vo::Vo2ZozObject* targetObj)),                                          \
        METHOD(Protected | Virtual, BaseInvokableCall_o*, GetDelegate,                                          \
               (vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)),                            \
        HOOK(DorodEventN_Hook))
DORODENGINE_DORODEVENTN(2);
DORODENGINE_DORODEVENTN(3);
DORODENGINE_DORODEVENTN(4);
#undef DORODENGINE_DORODEVENTN

// The generic definition of DorodEvent`count (2 to 4), else null.
vo::ClassInfo* DorodEventDefinition(int count);
// new DorodEvent`N<arguments...>().
DorodEventBase_o* DorodEventN_New(vo::ClassInfo* const* argumentClasses, int count);
} // namespace DorodEngine
