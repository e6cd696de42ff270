// SpaceShooter.ColorMixer (the material tint stack): the colours of one
// object as several effects set them, each through a layer (a tint
// modifier) of its own. A layer's change marks the mixer dirty, and the next
// late step mixes: the layers' tints multiply into one tint, their overlay
// (glow) colours into one glow colour, their amounts add up.
//
// Two ways of collecting what is coloured:
// - GetOrAdd, AddObject(s) and AddRenderer: entries, one MaterialGroup (a
//   private copy of the shared material) per distinct shared material;
//   Apply gives every entry's copy the tint as its colour and the glow
//   colour and amount as the flash shader's, or the shared materials back
//   (ResetAll) when every layer is idle. Renderers destroyed since are
//   passed over. GetOrAdd on an object without a mixer adds one, collects
//   the object's renderers and gives them their shared materials.
// - AddRenderers: targets, each renderer with the colour its material had;
//   a target shows its colour times the tint, moved by the amount towards
//   the overlay colour, or its own colour when every layer is neutral.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/Game/Core/ColorLayer.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Effects/MaterialGroup.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using ColorLayerList = vo::List<ColorLayer_o*>;
using ColorTargetList = vo::List<DorodEngine::Renderer_o*>;
using ColorList = vo::List<DorodEngine::Color_v>;
using ColorEntryList = vo::List<MaterialGroup_o*>;

VO_MANAGED_CLASS(ColorMixer, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, ColorTargetList*, targets, ColorTargetList::New()),
    FIELD(Private, ColorList*, baseColors, ColorList::New()),
    FIELD(Private, ColorLayerList*, layers, ColorLayerList::New()),
    FIELD(Public, bool, dirty),
    // The mix of the last recompute.
    FIELD(Public, DorodEngine::Color_v, mixedTint, {1.0f, 1.0f, 1.0f, 1.0f}),
    FIELD(Public, DorodEngine::Color_v, mixedOverlayColor, {1.0f, 1.0f, 1.0f, 1.0f}),
    FIELD(Public, float, mixedOverlayAmount),
    FIELD(Private, ColorEntryList*, entries, ColorEntryList::New()),
    STATIC_METHOD(Public, ColorMixer_o*, GetOrAdd, (DorodEngine::GameObject_o * target)),
    METHOD(Public, void, AddRenderers, (DorodEngine::GameObject_o * target)),
    METHOD(Public, ColorLayer_o*, AddLayer, ()),
    METHOD(Public, void, RemoveLayer, (ColorLayer_o * layer)),
    METHOD(Public, DorodEngine::Color_v, GetBaseColor, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Public, void, Recompute, ()),
    METHOD(Public, void, AddObjects, (vo::Array<DorodEngine::GameObject_o*> * objects)),
    METHOD(Public, void, AddObject, (DorodEngine::GameObject_o * target)),
    METHOD(Public, void, AddRenderer, (DorodEngine::Renderer_o * renderer)),
    METHOD(Public, ColorLayer_o*, CreateModifier, ()),
    METHOD(Public, void, RemoveModifier, (ColorLayer_o * layer)),
    METHOD(Public, void, Apply, ()),
    METHOD(Public, void, ResetAll, ()),
    METHOD(Public | SpecialName, ColorEntryList*, get_Entries, ()));
} // namespace SpaceShooter
