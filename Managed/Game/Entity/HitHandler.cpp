/*
 * Routes a hit to a handler's own Handle through a static entry that accepts null.
 */
#include "Managed/Game/Entity/HitHandler.h"

#include "Managed/DorodEngine/Object.h"
#include "Platform/ScriptingRuntime/VoCall.h"

namespace SpaceShooter
{
void HitHandler_o::Handle(DorodEngine::GameObject_o*) {}

void HitHandler_o::Notify(HitHandler_o* handler, DorodEngine::GameObject_o* hitObject)
{
    if (!DorodEngine::Object_o::op_Implicit(handler))
        return;
    // Looked up once, by name and signature, and kept for later calls; CallVirtual still picks the
    // override per handler.
    static const vo::MethodInfo* const s_Handle =
        vo::FindMethod<void(DorodEngine::GameObject_o*)>(HitHandler_o::vo_Class(), "Handle");
    vo::CallVirtual<void(DorodEngine::GameObject_o*)>(handler, s_Handle, hitObject);
}
} // namespace SpaceShooter
