// DorodEngine.UI.ILayoutIgnorer: a child whose ignorers all answer true is
// left out of its parent's layout group.
#pragma once

#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
VO_MANAGED_INTERFACE(ILayoutIgnorer, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    METHOD(Public | SpecialName, bool, get_ignoreLayout, ()));
} // namespace DorodEngine::UI
