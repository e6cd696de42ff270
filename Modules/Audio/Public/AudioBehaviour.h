// AudioBehaviour (ClassID 180, abstract): its registration and its place in
// the class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class AudioBehaviour : public Behaviour
{
    DOROD_DECLARE_OBJECT(AudioBehaviour, Behaviour)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AudioBehaviour(MemLabel label, ObjectCreationMode mode);
};
