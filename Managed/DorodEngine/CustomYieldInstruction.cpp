#include "Managed/DorodEngine/CustomYieldInstruction.h"
#include "Platform/ScriptingRuntime/VoCall.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
void CustomYieldInstruction__ctor(CustomYieldInstruction_o*)
{
}

bool CustomYieldInstruction_get_keepWaiting(CustomYieldInstruction_o*)
{
    // Reached only through a class that does not override the property,
    // which compiled code cannot produce.
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(),
                                  "CustomYieldInstruction.keepWaiting is abstract"));
}

vo::Vo2ZozObject* CustomYieldInstruction_get_Current(CustomYieldInstruction_o*)
{
    return nullptr;
}

bool CustomYieldInstruction_MoveNext(CustomYieldInstruction_o* self)
{
    vo::NullCheck(self);
    static const vo::MethodInfo* s_KeepWaiting =
        vo::ClassGetMethod(CustomYieldInstruction_o::vo_Class(), "get_keepWaiting", 0);
    if (s_KeepWaiting == nullptr)
        vo::RaiseMissingMethodException("DorodEngine.CustomYieldInstruction::get_keepWaiting()");
    return vo::CallVirtual<bool()>(self, s_KeepWaiting);
}

void CustomYieldInstruction_Reset(CustomYieldInstruction_o*)
{
}

namespace
{
void CustomYieldInstruction_ClassHook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = vo::corlib::IEnumerator();
    klass->interfaces = s_Interfaces;
    klass->interfaceCount = 1;
}
} // namespace

#define CUSTOMYIELDINSTRUCTION_METHODS(METHOD)                                                                \
    METHOD(.ctor, CustomYieldInstruction__ctor, vo::kMethodFamily | vo::kMethodSpecialName)                   \
    METHOD(get_keepWaiting, CustomYieldInstruction_get_keepWaiting,                                           \
           vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodAbstract | vo::kMethodSpecialName)             \
    METHOD(get_Current, CustomYieldInstruction_get_Current,                                                   \
           vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodSpecialName)                                   \
    METHOD(MoveNext, CustomYieldInstruction_MoveNext, vo::kMethodPublic | vo::kMethodVirtual)                 \
    METHOD(Reset, CustomYieldInstruction_Reset, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(CustomYieldInstruction_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "CustomYieldInstruction",
                vo::ObjectParent, vo::kClassPublic | vo::kClassAbstract, VO_NO_FIELDS, CUSTOMYIELDINSTRUCTION_METHODS,
                &CustomYieldInstruction_ClassHook)
} // namespace DorodEngine
