// Cubemap (ClassID 89): its registration and its place in the class tree; its
// data and behaviour live with its subsystem.
#pragma once

#include "Runtime/Graphics/Texture2D.h"

class Cubemap : public Texture2D
{
    DOROD_DECLARE_OBJECT(Cubemap, Texture2D)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Cubemap(MemLabel label, ObjectCreationMode mode);
};
