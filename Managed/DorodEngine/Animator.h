// DorodEngine.Animator: the managed face of the engine's animator component.
// Only what the UI's animation transition asks is here: whether a
// controller graph is bound, and resetting and setting a trigger by name.
// Until animators bind controllers the engine answers that nothing is bound
// and the trigger calls change nothing.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Animator, Behaviour_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    CTOR(Public, ()),
    EXTERN_PROPERTY(Public, bool, hasBoundPlayables, get("DorodEngine.Animator::get_hasBoundPlayables()")),
    EXTERN(Public, void, SetTrigger, (vo::Vo2ZozString*), "DorodEngine.Animator::SetTrigger(System.String)"),
    EXTERN(Public, void, ResetTrigger, (vo::Vo2ZozString*), "DorodEngine.Animator::ResetTrigger(System.String)"),
    // A bool parameter set by name (the game's menus and panels).
    EXTERN(Public, void, SetBool, (vo::Vo2ZozString*, bool), "DorodEngine.Animator::SetBool(System.String,System.Boolean)"));
} // namespace DorodEngine
