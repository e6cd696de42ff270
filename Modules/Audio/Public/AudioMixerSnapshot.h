// AudioMixerSnapshot (ClassID 272): its registration and its place in the
// class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class AudioMixerSnapshot : public NamedObject
{
    DOROD_DECLARE_OBJECT(AudioMixerSnapshot, NamedObject)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AudioMixerSnapshot(MemLabel label, ObjectCreationMode mode);
};
