// MonoManager (ClassID 116): its registration and its place in the class tree;
// its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

class MonoManager : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(MonoManager, GlobalGameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    MonoManager(MemLabel label, ObjectCreationMode mode);
};
