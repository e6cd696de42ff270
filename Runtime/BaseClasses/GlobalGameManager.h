// The base of the managers that exist once per process.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

class GlobalGameManager : public GameManager
{
    DOROD_DECLARE_OBJECT(GlobalGameManager, GameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    GlobalGameManager(MemLabel label, ObjectCreationMode mode);

    // The name of the object's own class ("BuildSettings"), from the runtime
    // type array; "" before the object is registered. Any thread.
    const char* GetName() const override;
};
