// Physics2DSettings (ClassID 19): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

class Physics2DSettings : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(Physics2DSettings, GlobalGameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Physics2DSettings(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();
};
