// UI::RectTransform (ClassID 224, final): its registration and its place in
// the class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/Transform/Transform.h"

namespace UI
{

class RectTransform final : public Transform
{
    DOROD_DECLARE_OBJECT(RectTransform, Transform)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    RectTransform(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();
};

} // namespace UI
