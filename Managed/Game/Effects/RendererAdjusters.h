// Two small components that adjust renderers. ChildSortingApplier gives
// every renderer of its object and its active children one sorting layer
// and order on start, when applyOnStart is set. TextureScroller scrolls the
// main texture of one of its renderer's own materials by scrollSpeed
// texture units a second; the offsets stay within (-1, 1), keeping the
// sign of the speed. Main thread.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ChildSortingApplier, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, sortingLayerId),
    FIELD(Public, int32_t, sortingOrder),
    FIELD(Public, bool, applyOnStart),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, Apply, ()));

VO_MANAGED_CLASS(TextureScroller, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, materialIndex),
    FIELD(Public, DorodEngine::Vector2_v, scrollSpeed),
    FIELD(Private | NonSerialized, DorodEngine::Renderer_o*, scrolledRenderer),
    FIELD(Public | NonSerialized, DorodEngine::Material_o*, scrolledMaterial),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
