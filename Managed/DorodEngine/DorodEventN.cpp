#include "Managed/DorodEngine/DorodEventN.h"

#include "Managed/DorodEngine/ManagedSupport.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

#include <cstring>

namespace DorodEngine
{
// The definitions share their hook: the arity is the last character of the
// struct's name ("DorodEvent3") that the class has until then.
void DorodEventN_Hook(vo::ClassInfo* klass)
{
    static const char* const kNames[] = {"DorodEvent`2", "DorodEvent`3", "DorodEvent`4"};
    support::MakeGenericDefinition(klass, kNames[klass->name[std::strlen(klass->name) - 1] - '2']);
}

namespace
{
constexpr int kMaxEventArguments = 4;

int EventArgumentClassesOrRaise(vo::Vo2ZozObject* self, vo::ClassInfo* const** classes)
{
    for (int n = 2; n <= kMaxEventArguments; ++n)
    {
        vo::ClassInfo* closed = vo::ClassFindGenericInstanceOf(vo::NullCheck(self)->klass, DorodEventDefinition(n));
        if (closed != nullptr)
        {
            *classes = closed->genericArguments;
            return n;
        }
    }
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "an open generic event cannot be used"));
}

// The bodies that the three classes share.
vo::Vo2ZozReflectionMethod* EventNFindMethod(DorodEventBase_o* self, vo::Vo2ZozString* name,
                                             vo::Vo2ZozObject* targetObj)
{
    vo::ClassInfo* const* arguments = nullptr;
    int count = EventArgumentClassesOrRaise(self, &arguments);
    auto* types = ReflectionTypes::New(count);
    for (int i = 0; i < count; ++i)
        types->Data()[i] = vo::ClassGetSystemType(arguments[i]);
    return DorodEventBase_o::GetValidMethodInfo(targetObj, name, types);
}

BaseInvokableCall_o* EventNGetDelegate(DorodEventBase_o* self, vo::Vo2ZozObject* target,
                                       vo::Vo2ZozReflectionMethod* theFunction)
{
    vo::ClassInfo* const* arguments = nullptr;
    int count = EventArgumentClassesOrRaise(self, &arguments);
    return InvokableCallN_New(arguments, count, target, theFunction);
}
} // namespace

vo::ClassInfo* DorodEventDefinition(int count)
{
    switch (count)
    {
        case 2: return DorodEvent2_o::vo_Class();
        case 3: return DorodEvent3_o::vo_Class();
        case 4: return DorodEvent4_o::vo_Class();
        default: return nullptr;
    }
}

DorodEventBase_o* DorodEventN_New(vo::ClassInfo* const* argumentClasses, int count)
{
    vo::ClassInfo* klass =
        vo::GenericClassGetWithArguments(DorodEventDefinition(count), argumentClasses, static_cast<uint8_t>(count));
    auto* e = static_cast<DorodEventBase_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    switch (count)
    {
        case 2: DorodEvent2_o::vo_ConstructDefault(static_cast<DorodEvent2_o*>(e)); break;
        case 3: DorodEvent3_o::vo_ConstructDefault(static_cast<DorodEvent3_o*>(e)); break;
        default: DorodEvent4_o::vo_ConstructDefault(static_cast<DorodEvent4_o*>(e)); break;
    }
    return e;
}

#define DORODENGINE_DORODEVENTN_BODIES(N)                                                                         \
    vo::Vo2ZozReflectionMethod* DorodEvent##N##_o::FindMethod_Impl(vo::Vo2ZozString* name,                        \
                                                                   vo::Vo2ZozObject* targetObj)                   \
    {                                                                                                             \
        return EventNFindMethod(this, name, targetObj);                                                           \
    }                                                                                                             \
    BaseInvokableCall_o* DorodEvent##N##_o::GetDelegate(vo::Vo2ZozObject* target,                                 \
                                                        vo::Vo2ZozReflectionMethod* theFunction)                  \
    {                                                                                                             \
        return EventNGetDelegate(this, target, theFunction);                                                      \
    }
DORODENGINE_DORODEVENTN_BODIES(2)
DORODENGINE_DORODEVENTN_BODIES(3)
DORODENGINE_DORODEVENTN_BODIES(4)
#undef DORODENGINE_DORODEVENTN_BODIES
} // namespace DorodEngine
