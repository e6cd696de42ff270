// DorodEngine.UI.ILayoutController: a component that sets rect-transform
// values along one axis at a time: SetLayoutHorizontal, SetLayoutVertical.
#pragma once

#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
VO_MANAGED_INTERFACE(ILayoutController, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    METHOD(Public, void, SetLayoutHorizontal, ()),
    METHOD(Public, void, SetLayoutVertical, ()));
} // namespace DorodEngine::UI
