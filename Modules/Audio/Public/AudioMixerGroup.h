// AudioMixerGroup (ClassID 273): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class AudioMixerGroup : public NamedObject
{
    DOROD_DECLARE_OBJECT(AudioMixerGroup, NamedObject)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AudioMixerGroup(MemLabel label, ObjectCreationMode mode);
};
