// SpaceShooter.TintController: the tints of one object, in a least form:
// the renderers of the objects given to it (each with its material's colour
// when collected) and a list of layers; when a layer changed, the last
// layer's colour is mixed by its amount into every renderer's colour (the
// collected colour back when that layer is cleared or there is none).
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/TintLayer.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using TintLayerList = vo::List<TintLayer_o*>;
using TintRendererList = vo::List<DorodEngine::Renderer_o*>;
using TintColorList = vo::List<DorodEngine::Color_v>;

VO_MANAGED_CLASS(TintController, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, TintRendererList*, renderers, TintRendererList::New()),
    FIELD(Private, TintColorList*, baseColors, TintColorList::New()),
    FIELD(Private, TintLayerList*, layers, TintLayerList::New()),
    FIELD(Public, bool, dirty),
    STATIC_METHOD(Public, TintController_o*, GetOrAdd, (DorodEngine::GameObject_o * target)),
    METHOD(Public, void, AddRenderers, (DorodEngine::GameObject_o * target)),
    METHOD(Public, TintLayer_o*, CreateLayer, ()),
    METHOD(Public, void, RemoveLayer, (TintLayer_o * layer)),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Public, void, Apply, ()),
    METHOD(Public, DorodEngine::Color_v, MixedColor, (DorodEngine::Color_v base)));
} // namespace SpaceShooter
