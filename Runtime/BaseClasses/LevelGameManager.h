// The base of the managers that every loaded scene carries its own copy of.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

class LevelGameManager : public GameManager
{
    DOROD_DECLARE_OBJECT(LevelGameManager, GameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    LevelGameManager(MemLabel label, ObjectCreationMode mode);
};
