// SpaceShooter.MaterialGroup: the renderers of an object that share one
// material, tinted or flashed together through one private copy of it
// without touching the shared asset. TryAdd takes a renderer of the same
// shared material (engine object equality; no duplicate test); UseInstance
// puts the copy on every member, Restore (or Reset) the shared material;
// SetColour and SetFlash write the copy (the flash colour and amount of the
// game's flash shader, their ids looked up on each call). SetTint and
// SetGlow are the tint stack's: the copy put on first, then its colour, or
// its flash colour and amount. Renderers destroyed since they joined are
// passed over. Main thread.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using MaterialGroupRenderers = vo::List<DorodEngine::Renderer_o*>;

VO_MANAGED_CLASS(MaterialGroup, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, MaterialGroupRenderers*, renderers),
    FIELD(Private, DorodEngine::Material_o*, sharedMaterial),
    FIELD(Private, DorodEngine::Material_o*, instanceMaterial),
    CTOR(Public, (DorodEngine::Renderer_o * renderer)),
    METHOD(Public | SpecialName, MaterialGroupRenderers*, get_Renderers, ()),
    METHOD(Public | SpecialName, void, set_Renderers, (MaterialGroupRenderers * value)),
    METHOD(Public | SpecialName, DorodEngine::Material_o*, get_SharedMaterial, ()),
    METHOD(Public | SpecialName, void, set_SharedMaterial, (DorodEngine::Material_o * value)),
    METHOD(Public | SpecialName, DorodEngine::Material_o*, get_Key, ()),
    METHOD(Public | SpecialName, DorodEngine::Material_o*, get_InstanceMaterial, ()),
    METHOD(Public, bool, TryAdd, (DorodEngine::Renderer_o * renderer)),
    METHOD(Public, void, UseInstance, ()),
    METHOD(Public, void, Restore, ()),
    METHOD(Public, void, Reset, ()),
    METHOD(Public, DorodEngine::Color_v, GetColour, ()),
    METHOD(Public, void, SetColour, (float r, float g, float b, float a)),
    METHOD(Public, void, SetFlash, (float r, float g, float b, float a, float amount)),
    METHOD(Public, void, SetTint, (DorodEngine::Color_v color)),
    METHOD(Public, void, SetGlow, (DorodEngine::Color_v color, float amount)));
} // namespace SpaceShooter
