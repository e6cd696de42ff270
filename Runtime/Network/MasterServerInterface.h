// MasterServerInterface (ClassID 155): its registration and its place in the
// class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

class MasterServerInterface : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(MasterServerInterface, GlobalGameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    MasterServerInterface(MemLabel label, ObjectCreationMode mode);
};
