// TextAsset (ClassID 49): its registration and its place in the class tree;
// its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class TextAsset : public NamedObject
{
    DOROD_DECLARE_OBJECT(TextAsset, NamedObject)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    TextAsset(MemLabel label, ObjectCreationMode mode);
};
