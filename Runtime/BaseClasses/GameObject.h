// A game object: the named, layered, tagged holder of an ordered list of
// components.
#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"

class GameObject : public EditorExtension
{
    DOROD_DECLARE_OBJECT(GameObject, EditorExtension)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    GameObject(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();
};
