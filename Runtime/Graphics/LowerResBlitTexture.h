// LowerResBlitTexture (ClassID 1480428607): its registration and its place in
// the class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/Graphics/Texture.h"

class LowerResBlitTexture : public Texture
{
    DOROD_DECLARE_OBJECT(LowerResBlitTexture, Texture)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    LowerResBlitTexture(MemLabel label, ObjectCreationMode mode);
};
