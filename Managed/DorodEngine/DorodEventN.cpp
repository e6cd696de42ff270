#include "Managed/DorodEngine/DorodEventN.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

namespace DorodEngine
{
namespace
{
constexpr int kMaxEventArguments = 4;

void DorodEventN_Hook(vo::ClassInfo* klass)
{
    klass->isGenericDefinition = true;
}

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

vo::Vo2ZozReflectionMethod* DorodEventN_FindMethod_Impl(DorodEvent2_o* self, vo::Vo2ZozString* name,
                                                        vo::Vo2ZozObject* targetObj)
{
    vo::ClassInfo* const* arguments = nullptr;
    int count = EventArgumentClassesOrRaise(self, &arguments);
    auto* types = vo::Array<vo::Vo2ZozReflectionType*>::New(count);
    for (int i = 0; i < count; ++i)
        types->Data()[i] = vo::ClassGetSystemType(arguments[i]);
    return DorodEventBase_o::GetValidMethodInfo(targetObj, name, types);
}

BaseInvokableCall_o* DorodEventN_GetDelegate(DorodEvent2_o* self, vo::Vo2ZozObject* target,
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

void DorodEventN__ctor(DorodEvent2_o* self)
{
    vo::NullCheck(self)->m_InvokeArguments = nullptr;
    vo::ConstructBase<DorodEventBase_o>(self);
}

DorodEvent2_o* DorodEventN_New(vo::ClassInfo* const* argumentClasses, int count)
{
    vo::ClassInfo* klass =
        vo::GenericClassGetWithArguments(DorodEventDefinition(count), argumentClasses, static_cast<uint8_t>(count));
    auto* e = static_cast<DorodEvent2_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    DorodEventN__ctor(e);
    return e;
}

#define DORODEVENTN_METHODS(METHOD)                                                                    \
    METHOD(.ctor, DorodEventN__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                      \
    METHOD(FindMethod_Impl, DorodEventN_FindMethod_Impl, vo::kMethodFamily | vo::kMethodVirtual)      \
    METHOD(GetDelegate, DorodEventN_GetDelegate, vo::kMethodFamily | vo::kMethodVirtual)
VO_DEFINE_CLASS(DorodEvent2_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "DorodEvent`2",
                DorodEventBase_o, vo::kClassPublic | vo::kClassSerializable, DORODENGINE_DORODEVENTN_FIELDS,
                DORODEVENTN_METHODS, &DorodEventN_Hook)
VO_DEFINE_CLASS(DorodEvent3_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "DorodEvent`3",
                DorodEventBase_o, vo::kClassPublic | vo::kClassSerializable, DORODENGINE_DORODEVENTN_FIELDS,
                DORODEVENTN_METHODS, &DorodEventN_Hook)
VO_DEFINE_CLASS(DorodEvent4_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "DorodEvent`4",
                DorodEventBase_o, vo::kClassPublic | vo::kClassSerializable, DORODENGINE_DORODEVENTN_FIELDS,
                DORODEVENTN_METHODS, &DorodEventN_Hook)
} // namespace DorodEngine
