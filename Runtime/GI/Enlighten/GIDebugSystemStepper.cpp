/*
 * Walks a debug overlay through the renderers of the scene mapping and draws the GI texture of the
 * one picked. A rendering camera enters through the installed hook, which hands the module's
 * stepper to GIDebugStepperDraw; that steps if due, refreshes the texture and draws it. The step
 * leaves a renderer ID and a system hash in the stepper, and the refresh combines the hash with
 * the texture kind and update counts into the key that decides on a rebuild. The runtime's
 * functions sit in one unlocked static, so installing and drawing must share a thread.
 */
#include "Runtime/GI/Enlighten/GIDebugSystemStepper.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GI/GIDebugVisualisation.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <algorithm>
#include <cmath>

namespace
{
GIDebugSystemTextures s_GIDebugSystemTextures;

// The build function alone decides. The two count functions may be null, and the refresh then
// counts them as 0.
bool GIDebugRuntimePresent()
{
    return s_GIDebugSystemTextures.build != nullptr;
}

// The stepper keeps an ID and looks it up at each use, so a renderer destroyed in the meantime, or
// an ID of some other kind of object, gives null.
Renderer* GIDebugResolveRenderer(InstanceID id)
{
    Object* object = PPtr<Object>(id).Get();
    return object != nullptr && object->IsDerivedFrom(TypeOf<Renderer>()) ? static_cast<Renderer*>(object) : nullptr;
}

// The system GUID of a mapping renderer: its system's input hash.
Hash128 GIDebugSystemOfRenderer(const EnlightenSceneMapping& mapping, const EnlightenRendererInformation& info)
{
    // The sign is tested before the cast to size_t. An entry without a valid system, such as
    // systemId -1, gets the default hash.
    if (info.systemId < 0 || size_t(info.systemId) >= mapping.m_Systems.size())
        return Hash128();
    return mapping.m_Systems[size_t(info.systemId)].inputSystemHash;
}
} // namespace

GIDebugSystemTextures SetGIDebugSystemTextures(const GIDebugSystemTextures& textures)
{
    const GIDebugSystemTextures previous = s_GIDebugSystemTextures;
    s_GIDebugSystemTextures = textures;
    return previous;
}

Hash128 GIDebugTextureKey(const Hash128& systemGuid, int32_t type, uint32_t albedoUpdateCount,
                          uint32_t outputUpdateCount)
{
    uint64_t h1 = systemGuid.hashData.u64[0];
    uint64_t h2 = systemGuid.hashData.u64[1];
    // h1 and h2 are both seed and result, so a second call continues the first. Types outside the
    // two lists hash no count, and their keys stay the same however often the data is updated.
    SpookyHash::Hash128(&type, sizeof(type), &h1, &h2);
    if (type == 1 || type == 2)
        SpookyHash::Hash128(&albedoUpdateCount, sizeof(albedoUpdateCount), &h1, &h2);
    else if (type == 3 || type == 4 || type == 7)
        SpookyHash::Hash128(&outputUpdateCount, sizeof(outputUpdateCount), &h1, &h2);
    Hash128 key;
    key.hashData.u64[0] = h1;
    key.hashData.u64[1] = h2;
    return key;
}

bool GIInputWorkspaceTextureSize(int32_t points, int32_t& width, int32_t& height)
{
    if (points <= 0)
        return false;
    // Ten points give width 3 and 10 / 3 + 1 = 4.33, so height 4. The added 1 makes room for the
    // remainder and also adds a row to exact squares: 16 points give 4 by 5.
    width = std::max(1, int32_t(std::sqrt(double(points))));
    height = int32_t(float(points) / float(width) + 1.0f);
    return true;
}

void GIDebugHalfTexelsToColor32(const uint16_t* halves, size_t texelCount, ColorRGBA32* out)
{
    const auto to8 = [](uint16_t half) {
        const float value = HalfToFloat(half);
        // NaN counts as 0.
        const float clamped = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
        return uint8_t(clamped * 255.0f + 0.5f);
    };
    for (size_t i = 0; i < texelCount; ++i)
        out[i] = ColorRGBA32(to8(halves[i * 4]), to8(halves[i * 4 + 1]), to8(halves[i * 4 + 2]),
                             to8(halves[i * 4 + 3]));
}

void GIDebugStepperStep(GIDebugSystemStepper& stepper, int32_t delta)
{
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const int32_t n = int32_t(mapping.m_Renderers.size());
    if (n == 0)
        return;
    // The remainder keeps delta's sign and is smaller than n, so one correction either way is
    // enough for an index in range. With n = 3, index 1 and delta -5: -2 + 1 = -1, then + 3 = 2.
    int32_t i = delta % n + int32_t(stepper.systemIndex);
    if (i >= n)
        i -= n;
    if (i < 0)
        i += n;
    // Matters when the list has shrunk since the last step: index 9 plus 1 with n = 3 is still 7
    // after the correction and ends at 2.
    i = std::clamp(i, 0, n - 1);
    stepper.systemIndex = uint32_t(i);
    const EnlightenRendererInformation& entry = mapping.m_Renderers[size_t(i)];
    // The index has already moved, so an entry whose renderer is gone is passed by on the next
    // step. ID and system change together or not at all.
    if (Renderer* renderer = GIDebugResolveRenderer(entry.renderer.GetInstanceID()))
    {
        stepper.state = uint32_t(renderer->GetInstanceID());
        stepper.shownSystem = GIDebugSystemOfRenderer(mapping, entry);
    }
}

void GIDebugStepperRefreshTexture(GIDebugSystemStepper& stepper)
{
    if (!GIDebugRuntimePresent())
        return;
    const uint32_t albedo = s_GIDebugSystemTextures.albedoUpdateCount != nullptr
                                ? s_GIDebugSystemTextures.albedoUpdateCount()
                                : 0;
    const uint32_t output = s_GIDebugSystemTextures.outputUpdateCount != nullptr
                                ? s_GIDebugSystemTextures.outputUpdateCount()
                                : 0;
    const Hash128 key = GIDebugTextureKey(stepper.shownSystem, int32_t(stepper.textureKind), albedo, output);
    // The texture itself is not looked at: a build that answered null is not tried again until the
    // key changes.
    if (key == stepper.reserved)
        return;
    // The old key is dropped before the texture it describes is destroyed, and the new one is
    // stored only after the build.
    stepper.reserved = Hash128();
    if (stepper.texture != nullptr)
        DestroySingleObject(static_cast<Texture*>(stepper.texture));
    stepper.texture = s_GIDebugSystemTextures.build(stepper.shownSystem, int32_t(stepper.textureKind));
    stepper.reserved = key;
}

void GIDebugStepperDraw(GIDebugSystemStepper& stepper)
{
    if (!GIDebugRuntimePresent())
        return;
    // The low byte turns automatic stepping on and the next byte holds it: 0x0001 steps, 0x0101
    // stays on the current renderer. Drawing goes on in both cases.
    const uint8_t low = uint8_t(stepper.enable & 0xFF);
    const uint8_t high = uint8_t(stepper.enable >> 8);
    const double now = GetTimeSinceStartup();
    if (low != 0 && high == 0 && now > stepper.nextStepTime)
    {
        // Counted from now, not from the time that was due, so a long pause leads to one step
        // rather than a burst.
        stepper.nextStepTime = now + double(stepper.stepSeconds);
        GIDebugStepperStep(stepper, 1);
    }
    if (GIDebugResolveRenderer(InstanceID(stepper.state)) == nullptr)
        return;
    GIDebugStepperRefreshTexture(stepper);
    Texture* texture = static_cast<Texture*>(stepper.texture);
    if (texture == nullptr)
        return;
    // The filter mode belongs to the texture, so it is changed for this draw only and put back
    // afterwards.
    const int savedFilter = texture->GetFilterMode();
    texture->SetFilterMode(int(stepper.reserved2));
    // Looked up again because the refresh destroys and builds objects in between.
    if (Renderer* renderer = GIDebugResolveRenderer(InstanceID(stepper.state)))
    {
        if (renderer->Is<MeshRenderer>())
            DrawGIDebugBounds(renderer->GetWorldAABB());
        DrawGIDebugTexture(texture, 1, renderer, int32_t(stepper.textureKind), 1.0f);
    }
    texture->SetFilterMode(savedFilter);
}

void DrawGIDebugSystemStepper(Camera& camera)
{
    if (camera.GetCameraKind() == 16)
        return;
    if (GIDebugSystemStepper* stepper = GetGIDebugSystemStepperHolder().Get())
        GIDebugStepperDraw(*stepper);
}

void InstallGIDebugViewHook(bool install)
{
    // The whole set is copied, changed in one place and stored again, so the other hooks survive.
    // Removal clears the hook only while it still points here, leaving one installed by somebody
    // else alone.
    CameraRenderHooks hooks = GetCameraRenderHooks();
    if (install)
        hooks.drawGIDebugView = &DrawGIDebugSystemStepper;
    else if (hooks.drawGIDebugView == &DrawGIDebugSystemStepper)
        hooks.drawGIDebugView = nullptr;
    SetCameraRenderHooks(&hooks);
}
