/*
 * Draws the registered GUI elements for a camera and finds the one under a screen position. Both
 * paths copy the IDs from GUIElementRegistry, resolve each to a live element and filter by the
 * layer of its game object. Drawing also applies the queued requests and drops dead IDs, while hit
 * testing leaves the registry alone, so an element can't be hit before a render has applied its
 * add. Scripts reach the hit test through an internal call registered at the end.
 */
#include "Runtime/Camera/GUILayer.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>

DOROD_IMPLEMENT_OBJECT(GUILayer)

namespace
{
// Layer 2 is never hit.
constexpr uint32_t kGUILayerIgnoredHitLayer = 1u << 2;

// An ID can outlive its element or belong to another kind of object, so the type is checked before
// the cast; callers get null in both cases.
GUIElement* ResolveGUIElement(InstanceID id)
{
    Object* object = ResolveInstanceID(id);
    return object != nullptr && object->Is<GUIElement>() ? static_cast<GUIElement*>(object) : nullptr;
}

// An element without a game object or transform counts as depth 0, so it still has a place in the
// order.
float GUIElementDepth(GUIElement& element)
{
    GameObject* gameObject = element.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition().z : 0.0f;
}

// The mask with 31 keeps the shift inside the 32-bit range. Without a game object the result is 0,
// which matches no culling mask, so such an element is neither drawn nor hit.
uint32_t GUIElementLayerBit(const GUIElement& element)
{
    const GameObject* gameObject = element.GetGameObjectPtr();
    return gameObject != nullptr ? 1u << (gameObject->GetLayer() & 31u) : 0u;
}

struct GUIElementDepthEntry
{
    GUIElement* element;
    float z;
};
} // namespace

GUILayer::GUILayer(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void GUILayer::InitializeClass()
{
    GUIElementRegistry::Create();
}

void GUILayer::CleanupClass()
{
    GUIElementRegistry::Destroy();
}

void GUILayer::AddToManager()
{
}

void GUILayer::RemoveFromManager()
{
}

void GUILayer::RenderGUILayer(GUILayer&, uint32_t cullingMask, GlobalShaderState& context, const Rectf& cameraRect)
{
    // This has to come before the IDs are copied, so that elements enabled since the last render
    // are drawn now and disabled ones are not.
    GUIElementRegistry::ApplyPendingChanges();
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    GUIElementRegistry::GetElements(ids);
    if (ids.empty())
        return;
    dynamic_array<GUIElementDepthEntry> elements(kMemTempAlloc);
    elements.reserve(ids.size());
    // The loop walks the copy, so Forget can erase from the set without invalidating the
    // iteration.
    for (InstanceID id : ids)
    {
        if (GUIElement* element = ResolveGUIElement(id))
            elements.push_back(GUIElementDepthEntry{element, GUIElementDepth(*element)});
        else
            GUIElementRegistry::Forget(id);
    }
    // Ascending z puts the greatest on top: depths 5, -1 and 2 are drawn as -1, 2, 5. HitTest
    // prefers the greatest z as well, so the two orders have to change together.
    std::sort(elements.begin(), elements.end(),
              [](const GUIElementDepthEntry& a, const GUIElementDepthEntry& b) { return a.z < b.z; });

    GfxDevice* device = GetGfxDevice();
    // The device's setting is saved and put back after the loop, so that whatever draws next finds
    // it unchanged.
    const bool srgbWrite = device != nullptr && device->GetSRGBWrite();
    if (device != nullptr)
        device->SetSRGBWrite(false);
    for (const GUIElementDepthEntry& entry : elements)
        if ((GUIElementLayerBit(*entry.element) & cullingMask) != 0)
            entry.element->RenderGUIElement(cameraRect, context);
    if (device != nullptr)
        device->SetSRGBWrite(srgbWrite);
}

GUIElement* GUILayer::HitTest(GUILayer& layer, const Vector3f& screenPosition)
{
    GameObject* gameObject = layer.GetGameObjectPtr();
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return nullptr;
    // The near distance stands in for the position's own z, which therefore has no effect on the
    // result.
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    // Written as a negated range so that a NaN coordinate, which fails each comparison, is
    // rejected too.
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    const ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return nullptr;
    const Vector2f pixel(float(screen->GetWidth()) * viewport.x, float(screen->GetHeight()) * viewport.y);
    const Rectf cameraRect = camera->GetScreenViewportRect();
    // Bit 2 is cleared even when the camera draws that layer: a mask of 0xFFFFFFFF becomes
    // 0xFFFFFFFB.
    const uint32_t mask = camera->GetCullingMask() & ~kGUILayerIgnoredHitLayer;

    dynamic_array<InstanceID> ids(kMemTempAlloc);
    GUIElementRegistry::GetElements(ids);
    GUIElement* best = nullptr;
    float bestZ = 0.0f;
    for (InstanceID id : ids)
    {
        GUIElement* element = ResolveGUIElement(id);
        // A dead ID is only skipped here; the next render that meets it removes it.
        if (element == nullptr || (GUIElementLayerBit(*element) & mask) == 0 || !element->HitTest(pixel, cameraRect))
            continue;
        const float z = GUIElementDepth(*element);
        // The null test lets the first candidate win whatever its depth; against the initial 0
        // alone, an element at z -1 could never be picked. The strict comparison keeps the
        // earlier, lower ID on equal depth.
        if (best == nullptr || z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

void RenderCameraGUILayer(Camera& camera, GlobalShaderState& context)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    GUILayer* layer = gameObject != nullptr ? gameObject->QueryComponent<GUILayer>() : nullptr;
    // Leaving here also skips ApplyPendingChanges, so requests stay queued until some camera with
    // an enabled layer renders.
    if (layer == nullptr || !layer->GetEnabled())
        return;
    GUILayer::RenderGUILayer(*layer, camera.GetCullingMask(), context, camera.GetScreenViewportRect());
}

void RegisterClass_GUILayer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<GUILayer>(92, "GUILayer", "");
    desc.initializeClass = &GUILayer::InitializeClass;
    desc.cleanupClass = &GUILayer::CleanupClass;
    RegisterEngineClass(desc);
}

namespace
{
// The managed side passes the vector by reference, so it arrives as a pointer and is read in
// place. A miss returns null to the script; a hit returns the element's scripting wrapper.
ScriptingObjectPtr GUILayer_CUSTOM_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, void* screenPosition)
{
    GUILayer* layer = ScriptingReceiverOrThrow<GUILayer>(self);
    if (layer == nullptr || screenPosition == nullptr)
        return nullptr;
    GUIElement* element = GUILayer::HitTest(*layer, *static_cast<const Vector3f*>(screenPosition));
    return element != nullptr ? GetOrCreateScriptingWrapper(element) : nullptr;
}

const ScriptingInternalCallEntry s_GUILayerEntries[] = {
    {"DorodEngine.GUILayer::INTERNAL_CALL_HitTest(DorodEngine.GUILayer,DorodEngine.Vector3&)",
     reinterpret_cast<const void*>(&GUILayer_CUSTOM_INTERNAL_CALL_HitTest)},
};
} // namespace

void RegisterInternalCalls_GUILayer()
{
    ScriptingAddInternalCalls(s_GUILayerEntries, sizeof(s_GUILayerEntries) / sizeof(s_GUILayerEntries[0]));
}
