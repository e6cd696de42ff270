// GUIElement (ClassID 133, abstract): a screen-space element that the
// camera's GUILayer draws and hit-tests. The engine has no concrete element
// kind; one added later registers its instance ID with the registry below
// when it is enabled and queues its removal before it goes away.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"

class GlobalShaderState;

class GUIElement : public Behaviour
{
    DOROD_DECLARE_OBJECT(GUIElement, Behaviour)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    GUIElement(MemLabel label, ObjectCreationMode mode);

    // Enabling queues the element's ID with the registry; disabling (and
    // destruction) queues its removal.
    void AddToManager() override;
    void RemoveFromManager() override;

    // Draws the element into the camera's pixel rectangle. Nothing here.
    virtual void RenderGUIElement(const Rectf& cameraRect, GlobalShaderState& context);
    // The element's rectangle in screen pixels. Empty here.
    virtual Rectf GetScreenRect(const Rectf& cameraRect);
    // x <= px < x + width and y <= py < y + height on GetScreenRect.
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);
};

// The process-wide set of registered element IDs (ascending) with the
// requests queued until the next GUI layer render. Made when the GUILayer
// class is set up, destroyed at shutdown. Main thread.
namespace GUIElementRegistry
{
void Create();
void Destroy();
// Queues an add or a remove of id.
void QueueAdd(InstanceID id);
void QueueRemove(InstanceID id);
// Applies the queued requests in order and empties the queue.
void ApplyPendingChanges();
// The registered IDs in ascending order.
void GetElements(dynamic_array<InstanceID>& out);
// Drops id at once (an ID that no longer resolves).
void Forget(InstanceID id);
size_t GetPendingCount();
} // namespace GUIElementRegistry
