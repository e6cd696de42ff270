#include "Managed/DorodEngine/CustomYieldInstruction.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
void CustomYieldInstruction_o::Constructor()
{
}

bool CustomYieldInstruction_o::get_keepWaiting()
{
    // Reached only through a class that does not override the property,
    // which compiled code cannot produce.
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(),
                                  "CustomYieldInstruction.keepWaiting is abstract"));
}

vo::Vo2ZozObject* CustomYieldInstruction_o::get_Current()
{
    return nullptr;
}

bool CustomYieldInstruction_o::MoveNext()
{
    static const vo::MethodInfo* s_KeepWaiting =
        vo::ClassGetMethod(CustomYieldInstruction_o::vo_Class(), "get_keepWaiting", 0);
    if (s_KeepWaiting == nullptr)
        vo::RaiseMissingMethodException("DorodEngine.CustomYieldInstruction::get_keepWaiting()");
    return vo::CallVirtual<bool()>(this, s_KeepWaiting);
}

void CustomYieldInstruction_o::Reset()
{
}
} // namespace DorodEngine
