// DorodEngine.UI.IMaterialModifier: a component that answers the material a
// graphic on its object renders with instead of the one it was given.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
VO_MANAGED_INTERFACE(IMaterialModifier, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    METHOD(Public, Material_o*, GetModifiedMaterial, (Material_o * baseMaterial)));
} // namespace DorodEngine::UI
