// GUILayer (ClassID 92): the camera behaviour that draws the registered GUI
// elements after the camera's scene and answers which element lies under a
// screen position. It keeps no data of its own. Main thread.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

class GUIElement;
class GlobalShaderState;

class GUILayer : public Behaviour
{
    DOROD_DECLARE_OBJECT(GUILayer, Behaviour)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    GUILayer(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: they make and destroy the element
    // registry.
    static void InitializeClass();
    static void CleanupClass();

    void AddToManager() override;
    void RemoveFromManager() override;

    // Applies the registry's queued requests, then draws the elements whose
    // layer is in cullingMask, nearest z first (later ones on top), with the
    // device's sRGB writes off. An ID that no longer resolves is dropped.
    static void RenderGUILayer(GUILayer& layer, uint32_t cullingMask, GlobalShaderState& context,
                               const Rectf& cameraRect);
    // The element under screenPosition (z ignored) among those the camera's
    // culling mask sees (never layer 2): the greatest transform z wins, the
    // first in ID order on equal z. Null outside the camera's viewport and
    // without a camera. Reads the registry as it is (queued requests wait).
    static GUIElement* HitTest(GUILayer& layer, const Vector3f& screenPosition);
};

// The camera's call after its scene: RenderGUILayer for the enabled
// GUILayer on the camera's game object, if any.
class Camera;
void RenderCameraGUILayer(Camera& camera, GlobalShaderState& context);

void RegisterInternalCalls_GUILayer();
