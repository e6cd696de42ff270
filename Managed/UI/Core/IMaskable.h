// DorodEngine.UI.IMaskable: told by a stencil mask above it that the
// stencil state changed (RecalculateMasking).
#pragma once

#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
VO_MANAGED_INTERFACE(IMaskable, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    METHOD(Public, void, RecalculateMasking, ()));

void IMaskable_RecalculateMasking(vo::Vo2ZozObject* maskable);
} // namespace DorodEngine::UI
