// BuildSettings (ClassID 141): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

class BuildSettings : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(BuildSettings, GlobalGameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    BuildSettings(MemLabel label, ObjectCreationMode mode);
};
