// MonoScript (ClassID 115): its registration and its place in the class tree;
// its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/Mono/TextAsset.h"

class MonoScript : public TextAsset
{
    DOROD_DECLARE_OBJECT(MonoScript, TextAsset)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    MonoScript(MemLabel label, ObjectCreationMode mode);
};
