// SpaceShooter.ColorMixer: the colours of one object. Its targets are the
// renderers of the objects given to it, each with the colour its material
// had when collected. Effects each hold a layer; once a layer changed, the
// next LateUpdate recomputes: with every layer neutral each target gets its
// own colour back, else the layers' tints multiply into one tint, their
// overlay colours into one overlay colour and their amounts add up, and a
// target shows its colour times the tint, moved by the amount towards the
// overlay colour.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/Game/Core/ColorLayer.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using ColorLayerList = vo::List<ColorLayer_o*>;
using ColorTargetList = vo::List<DorodEngine::Renderer_o*>;
using ColorList = vo::List<DorodEngine::Color_v>;

VO_MANAGED_CLASS(ColorMixer, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, ColorTargetList*, targets, ColorTargetList::New()),
    FIELD(Private, ColorList*, baseColors, ColorList::New()),
    FIELD(Private, ColorLayerList*, layers, ColorLayerList::New()),
    FIELD(Public, bool, dirty),
    // The mix of the last recompute.
    FIELD(Public, DorodEngine::Color_v, mixedTint, {1.0f, 1.0f, 1.0f, 1.0f}),
    FIELD(Public, DorodEngine::Color_v, mixedOverlayColor, {1.0f, 1.0f, 1.0f, 1.0f}),
    FIELD(Public, float, mixedOverlayAmount),
    STATIC_METHOD(Public, ColorMixer_o*, GetOrAdd, (DorodEngine::GameObject_o * target)),
    METHOD(Public, void, AddRenderers, (DorodEngine::GameObject_o * target)),
    METHOD(Public, ColorLayer_o*, AddLayer, ()),
    METHOD(Public, void, RemoveLayer, (ColorLayer_o * layer)),
    METHOD(Public, DorodEngine::Color_v, GetBaseColor, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Public, void, Recompute, ()));
} // namespace SpaceShooter
