// DorodEngine.UI.IClipper: a clipper (the rect mask) that computes and
// applies its clipping in every pass of the canvas update registry, after
// layout and before graphics rebuild: PerformClipping.
#pragma once

#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
VO_MANAGED_INTERFACE(IClipper, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    METHOD(Public, void, PerformClipping, ()));
} // namespace DorodEngine::UI
