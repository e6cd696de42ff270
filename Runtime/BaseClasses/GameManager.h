// The base of the engine managers held in the game-manager table.
#pragma once

#include "Runtime/BaseClasses/Object.h"

class GameManager : public Object
{
    DOROD_DECLARE_OBJECT(GameManager, Object)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    GameManager(MemLabel label, ObjectCreationMode mode);
};
