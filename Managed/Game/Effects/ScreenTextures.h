// The screen texture service and the components that show its textures.
//
// CaptureTextures (a Singleton<T>): the render targets into which game
// cameras draw the play field, by kind: 1 the full texture (the screen's
// size times the scale factor: 1 below a height of 1200, 0.75 to 1999, 0.5
// from 2000, each times baseScale), 2 the reduced one (a fifth of that);
// other kinds have none. Sizes are truncated. RebuildTexture(1) replaces
// the full texture and tells textureChanged's listeners (nothing calls it
// but by name). CaptureRoutine freezes the full texture into lastCapture at
// the end of a frame; SaveRoutine(name) writes it as a PNG into the
// application's data folder (an empty name the default file, none
// nothing); a file that cannot be written is logged and shown as the error
// notice. The O key starts CaptureRoutine by name. Superseded textures and
// captures are destroyed.
//
// ScreenTextureBackdrop shows a kind's texture on its renderer, filling its
// camera's view 10 units in front of it (ignoring a change to the texture
// that camera renders into); ScreenTextureImage puts it on a raw image;
// CaptureBackdrop shows the last capture (CameraTargetBinder, beside the
// camera fitting, makes a camera render into one). Main thread.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
inline constexpr int32_t kScreenTextureFull = 1;
inline constexpr int32_t kScreenTextureReduced = 2;

VO_MANAGED_DELEGATE(ScreenTextureChanged, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    void(int32_t, DorodEngine::RenderTexture_o*));

VO_MANAGED_CLASS(CaptureTextures, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, baseScale, 1.0f),
    FIELD(Public | NonSerialized, float, currentScale, 1.0f),
    FIELD(Public | NonSerialized, DorodEngine::RenderTexture_o*, fullTexture),
    FIELD(Public | NonSerialized, DorodEngine::RenderTexture_o*, reducedTexture),
    FIELD(Public | NonSerialized, DorodEngine::Texture2D_o*, lastCapture),
    FIELD(Public | NonSerialized, int32_t, textureSerial),
    FIELD(Public | NonSerialized, ScreenTextureChanged_o*, textureChanged),
    METHOD(Private, void, Update, ()),
    METHOD(Public, float, GetScaleFactor, ()),
    STATIC_METHOD(Public, float, ScaleForHeight, (int32_t height)),
    METHOD(Public, DorodEngine::RenderTexture_o*, GetTexture, (int32_t kind)),
    METHOD(Public, void, RebuildTexture, (int32_t kind)),
    METHOD(Public, vo::Enumerator, CaptureRoutine, ()),
    METHOD(Public, vo::Enumerator, SaveRoutine, (vo::Vo2ZozString * fileName)),
    METHOD(Public, void, AddListener, (ScreenTextureChanged_o * listener)),
    METHOD(Public, void, RemoveListener, (ScreenTextureChanged_o * listener)),
    METHOD(Private, DorodEngine::RenderTexture_o*, MakeTexture, (float scale)),
    METHOD(Private, DorodEngine::Texture2D_o*, ReadFullTexture, ()));

VO_MANAGED_CLASS(ScreenTextureBackdrop, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, kind, 1),
    FIELD(Public | NonSerialized, DorodEngine::Camera_o*, viewCamera),
    FIELD(Private | NonSerialized, DorodEngine::Renderer_o*, targetRenderer),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Public, void, OnTextureChanged, (int32_t changedKind, DorodEngine::RenderTexture_o* texture)),
    METHOD(Private, void, ShowTexture, (DorodEngine::Texture_o * texture)));

VO_MANAGED_CLASS(ScreenTextureImage, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, kind, 1),
    METHOD(Private, void, Start, ()));

VO_MANAGED_CLASS(CaptureBackdrop, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Renderer_o*, targetRenderer),
    METHOD(Private, void, Start, ()));
} // namespace SpaceShooter
