// TagManager (ClassID 78, final): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

class TagManager final : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(TagManager, GlobalGameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    TagManager(MemLabel label, ObjectCreationMode mode);
};
