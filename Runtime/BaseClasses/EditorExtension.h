// The base of every object that is not a manager; it adds nothing of its own.
#pragma once

#include "Runtime/BaseClasses/Object.h"

class EditorExtension : public Object
{
    DOROD_DECLARE_OBJECT(EditorExtension, Object)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    EditorExtension(MemLabel label, ObjectCreationMode mode);
};
