// Motion (ClassID 207, abstract): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class Motion : public NamedObject
{
    DOROD_DECLARE_OBJECT(Motion, NamedObject)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Motion(MemLabel label, ObjectCreationMode mode);
};
