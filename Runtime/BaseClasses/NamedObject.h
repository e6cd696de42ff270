// The base of the assets that carry a name.
#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"

class NamedObject : public EditorExtension
{
    DOROD_DECLARE_OBJECT(NamedObject, EditorExtension)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    NamedObject(MemLabel label, ObjectCreationMode mode);
};
