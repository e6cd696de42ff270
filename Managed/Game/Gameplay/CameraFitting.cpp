/*
 * Fits cameras to the size ScreenDesign_o reports and keeps a camera's render target in step with
 * the capture service. Both fitters ask for the size anew in each Fit, so the perspective one
 * follows a screen change on its next playing frame, the orthographic one only when Fit is called
 * again. The binder subscribes when enabled and fetches the current texture once; from then on the
 * service's callbacks bring the changes until it is disabled. Both routes end in SetTarget,
 * reached only when the texture differs from the current target.
 */
#include "Managed/Game/Gameplay/CameraFitting.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Effects/ScreenTextures.h"
#include "Managed/Game/Hud/ScreenDesign.h"
#include "Managed/Game/Services/Singleton.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::RenderTexture_o;

float CameraSizer_o::get_UnitsPerPixel()
{
    return 0.01f;
}

float CameraSizer_o::get_PixelsPerUnit()
{
    return 100.0f;
}

void CameraSizer_o::Start()
{
    Fit();
}

void CameraSizer_o::Fit()
{
    // A camera already in the field is kept. An empty field is filled from the same object, and if
    // that has no camera either, nothing is sized.
    if (!Object_o::op_Implicit(camera))
        camera = GetComponent<DorodEngine::Camera_o>();
    if (Object_o::op_Implicit(camera))
        camera->set_orthographicSize(ScreenDesign_o::GetOrthographicSize());
}

void CameraDistanceFit_o::Start()
{
    camera = GetComponent<DorodEngine::Camera_o>();
    if (Object_o::op_Implicit(camera))
        camera->set_transparencySortMode(DorodEngine::TransparencySortMode_v{2});
}

void CameraDistanceFit_o::Update()
{
    if (DorodEngine::Application_o::get_isPlaying())
        Fit();
}

void CameraDistanceFit_o::Fit()
{
    if (!Object_o::op_Implicit(camera))
        camera = GetComponent<DorodEngine::Camera_o>();
    if (!Object_o::op_Implicit(camera))
        return;
    const float size = ScreenDesign_o::GetOrthographicSize();
    // The factor 0.017453292 turns degrees into radians. With size 4.8 and a field of view of 60,
    // tan 30 is 0.57735 and the distance -8.3138; only z is replaced, x and y stay.
    distance = -size / static_cast<float>(std::tan(double(camera->get_fieldOfView() * 0.5f * 0.017453292f)));
    DorodEngine::Transform_o* transform = get_transform();
    transform->set_position(GameUtil_o::WithZ(transform->get_position(), distance));
}

void CameraTargetBinder_o::Awake()
{
    camera = GetComponent<DorodEngine::Camera_o>();
}

void CameraTargetBinder_o::OnEnable()
{
    CaptureTextures_o* service = Singleton<CaptureTextures_o>::get_Instance();
    if (!Object_o::op_Implicit(service))
        return;
    service->AddListener(ScreenTextureChanged_o::New(this, vo::ClassGetMethod(vo_Class(), "OnTextureChanged", 2)));
    // The binder does not wait for a callback: the texture that exists now is fetched at once.
    Apply(textureKind);
}

void CameraTargetBinder_o::OnDisable()
{
    // Existence is asked first so that teardown does not go through get_Instance for a service
    // that is gone. The delegate is a new object, matched by its target and method.
    if (Singleton<CaptureTextures_o>::get_Exists())
        Singleton<CaptureTextures_o>::get_Instance()->RemoveListener(
            ScreenTextureChanged_o::New(this, vo::ClassGetMethod(vo_Class(), "OnTextureChanged", 2)));
}

void CameraTargetBinder_o::Apply(int32_t kind)
{
    if (!Object_o::op_Implicit(camera))
        return;
    CaptureTextures_o* service = Singleton<CaptureTextures_o>::get_Instance();
    if (!Object_o::op_Implicit(service))
        return;
    RenderTexture_o* texture = service->GetTexture(kind);
    // Without this test the texture in use would be released and then set again as the target.
    if (Object_o::op_Inequality(texture, camera->get_targetTexture()))
        SetTarget(texture);
}

void CameraTargetBinder_o::OnTextureChanged(int32_t kind, RenderTexture_o* texture)
{
    if (!Object_o::op_Implicit(camera) || kind != textureKind)
        return;
    if (Object_o::op_Inequality(texture, camera->get_targetTexture()))
        SetTarget(texture);
}

void CameraTargetBinder_o::SetTarget(RenderTexture_o* texture)
{
    // The old target is read before the new one replaces it, as the camera holds the reference
    // used here. A camera without a target has nothing to release.
    RenderTexture_o* previous = camera->get_targetTexture();
    if (Object_o::op_Implicit(previous))
        previous->Release();
    camera->set_targetTexture(texture);
}

void CameraTargetBinder_o::CopyTexture(RenderTexture_o* destination, DorodEngine::Texture_o* source)
{
    // The copy overwrites the destination, so its old pixels need not be kept or restored.
    vo::NullCheck(destination)->DiscardContents();
    DorodEngine::Graphics_o::Blit(source, destination);
}
} // namespace SpaceShooter
