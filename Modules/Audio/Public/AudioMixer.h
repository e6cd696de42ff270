// AudioMixer (ClassID 240): its registration and its place in the class tree;
// its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class AudioMixer : public NamedObject
{
    DOROD_DECLARE_OBJECT(AudioMixer, NamedObject)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AudioMixer(MemLabel label, ObjectCreationMode mode);
};
