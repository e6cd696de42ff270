// RenderTexture (ClassID 84): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/Graphics/Texture.h"

class RenderTexture : public Texture
{
    DOROD_DECLARE_OBJECT(RenderTexture, Texture)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    RenderTexture(MemLabel label, ObjectCreationMode mode);
};
