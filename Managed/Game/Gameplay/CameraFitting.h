// The cameras fitted to the game's 640 x 960 design.
//
// SpaceShooter.CameraSizer sets its orthographic camera's size to the
// design's half-height on this screen (ScreenDesign::GetOrthographicSize) when
// it starts and whenever Fit is called; it also holds the design's pixel
// constants: a design pixel is 0.01 world units, 100 pixels a unit.
//
// SpaceShooter.CameraDistanceFit stands a perspective camera where its
// frustum is as tall at z = 0 as the orthographic view would be: with the
// half-height h and the vertical field of view f, z = -h / tan(f / 2),
// refitted every frame while playing. It sorts transparent objects along
// the view axis, as an orthographic camera does.
//
// SpaceShooter.CameraTargetBinder makes its camera render into the
// capture texture of its kind and follows that texture when CaptureTextures
// re-creates it; the camera's previous target is released
// before the new one is set. Main thread.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(CameraSizer, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Camera_o*, camera),
    STATIC_METHOD(Public | SpecialName, float, get_UnitsPerPixel, ()),
    STATIC_METHOD(Public | SpecialName, float, get_PixelsPerUnit, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, Fit, ()));

VO_MANAGED_CLASS(CameraDistanceFit, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Camera_o*, camera),
    FIELD(Public | NonSerialized, float, distance),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Fit, ()));

VO_MANAGED_CLASS(CameraTargetBinder, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, textureKind, 1),
    FIELD(Private | NonSerialized, DorodEngine::Camera_o*, camera),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, Apply, (int32_t kind)),
    METHOD(Public, void, OnTextureChanged, (int32_t kind, DorodEngine::RenderTexture_o* texture)),
    METHOD(Private, void, SetTarget, (DorodEngine::RenderTexture_o * texture)),
    STATIC_METHOD(Public, void, CopyTexture, (DorodEngine::RenderTexture_o * destination, DorodEngine::Texture_o* source)));
} // namespace SpaceShooter
