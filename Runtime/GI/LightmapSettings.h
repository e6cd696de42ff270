// LightmapSettings (ClassID 157): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/LevelGameManager.h"

class LightmapSettings : public LevelGameManager
{
    DOROD_DECLARE_OBJECT(LightmapSettings, LevelGameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    LightmapSettings(MemLabel label, ObjectCreationMode mode);
};
