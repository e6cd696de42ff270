// Shader (ClassID 48): its registration and its place in the class tree; its
// data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class Shader : public NamedObject
{
    DOROD_DECLARE_OBJECT(Shader, NamedObject)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Shader(MemLabel label, ObjectCreationMode mode);

    // The per-frame maintenance of shaders changed since the last frame (the
    // player loop, once a frame). No shader is rebuilt at run time yet, so
    // there is nothing to do. Main thread.
    static void FrameMaintenance();
};
