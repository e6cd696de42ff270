// AnimatorController (ClassID 91): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/Animation/RuntimeAnimatorController.h"

class AnimatorController : public RuntimeAnimatorController
{
    DOROD_DECLARE_OBJECT(AnimatorController, RuntimeAnimatorController)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AnimatorController(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
};
