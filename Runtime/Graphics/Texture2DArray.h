// Texture2DArray (ClassID 187): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/Graphics/Texture.h"

class Texture2DArray : public Texture
{
    DOROD_DECLARE_OBJECT(Texture2DArray, Texture)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Texture2DArray(MemLabel label, ObjectCreationMode mode);
};
