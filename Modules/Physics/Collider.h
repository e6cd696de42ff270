// Collider (ClassID 56, abstract): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class Collider : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(Collider, Dorod::Component)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Collider(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // Joins the scene's 3D collision world when it wakes and leaves it when
    // destroyed (PhysicsScene3D).
    void AwakeAfterLoad(int awakeMode) override;
    void CleanupBeforeDestroy() override;
};
