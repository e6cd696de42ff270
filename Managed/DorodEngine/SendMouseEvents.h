// DorodEngine.SendMouseEvents: once a frame, finds what each camera sees
// under the pointer (its GUI layer, its 3D and its 2D raycast) and sends the
// hit game objects the mouse messages ("OnMousePressed", "OnMouseClicked" and
// the others). The player loop calls DoSendMouseEvents by name.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GameObject.h"

namespace DorodEngine
{
// What one hit source saw: the game object and the camera, or (null, null).
VO_MANAGED_STRUCT(SendMouseEvents_HitInfo, kCoreModuleAssembly, "DorodEngine", vo::kClassSealed,
    FIELD(Public, GameObject_o*, target),
    FIELD(Public, Camera_o*, camera),
    // target and camera both alive.
    METHOD(Public, bool, IsSet, ()),
    // The targets equal and the cameras equal, by the engine-object equality.
    STATIC_METHOD(Public, bool, SameHit, (SendMouseEvents_HitInfo_v lhs, SendMouseEvents_HitInfo_v rhs)));

using HitInfoArray = vo::Array<SendMouseEvents_HitInfo_v>;
using CameraArray = vo::Array<Camera_o*>;
HitInfoArray* NewEmptyHitInfoArray();

// System.Object as the base of a concise class.
struct ManagedRootObject : vo::Vo2ZozObject
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::Object(); }
};

// Slot 0 is the GUI layer's hit, 1 the 3D raycast's, 2 the 2D raycast's.
VO_MANAGED_CLASS(SendMouseEvents, ManagedRootObject, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassAbstract | vo::kClassSealed,
    STATIC_FIELD(Private, bool, mouseUsedThisFrame, false),
    STATIC_FIELD(Private, HitInfoArray*, lastHits, NewEmptyHitInfoArray()),
    STATIC_FIELD(Private, HitInfoArray*, pressHits, NewEmptyHitInfoArray()),
    STATIC_FIELD(Private, HitInfoArray*, currentHits, NewEmptyHitInfoArray()),
    STATIC_FIELD(Private, CameraArray*, cameraBuffer),
    // Something else used the mouse this frame: the next dispatch finds no hits.
    STATIC_METHOD(Private, void, SetMouseMoved, ()),
    // One dispatch; skipRTCameras nonzero ignores cameras that render into a texture.
    STATIC_METHOD(Private, void, DoSendMouseEvents, (int32_t skipRTCameras)),
    STATIC_METHOD(Private, void, HitTestGUILayer,
                  (Camera_o * camera, Vector3_v mousePosition, SendMouseEvents_HitInfo_v* hitInfo)),
    STATIC_METHOD(Private, void, DispatchHitEvents, (int32_t i, SendMouseEvents_HitInfo_v hit)));
} // namespace DorodEngine
