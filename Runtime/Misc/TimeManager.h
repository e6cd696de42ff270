// The frame and fixed-step clocks of the player.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

class TimeManager : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(TimeManager, GlobalGameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    TimeManager(MemLabel label, ObjectCreationMode mode);
};
