// SpaceShooter.DepthRendererSwitch: shows its object's renderer only while
// the object's world z is at least minZ (50 unless set).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(DepthRendererSwitch, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, minZ, 50.0f),
    FIELD(Private | NonSerialized, DorodEngine::Renderer_o*, sprite),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
