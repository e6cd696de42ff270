// AnimationClip (ClassID 74): its registration and its place in the class
// tree; its data and behaviour live with its subsystem. Until its curves and
// muscle clip are read, it answers the motion queries as a clip without a
// muscle clip or curves does.
#pragma once

#include "Runtime/Animation/Motion.h"

class AnimationClip : public Motion
{
    DOROD_DECLARE_OBJECT(AnimationClip, Motion)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AnimationClip(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    float GetDuration() override { return 0.0f; }
    float GetAverageAngularSpeed() override { return 0.0f; }
    Vector3f GetAverageSpeed() override { return Vector3f(0.0f, 0.0f, 0.0f); }
    float GetEffectiveSpeed() override { return 0.0f; }
    bool HasMuscleCurves() override { return false; }
    bool IsLoopTime() override { return false; }
    bool IsLegacy() override { return false; }
};
