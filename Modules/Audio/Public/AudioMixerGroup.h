// AudioMixerGroup (ClassID 273): one group of a mixer's tree, the target an
// audio source or another mixer plays into; its data and behaviour live
// with the mixer run-time.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

class AudioMixer;

class AudioMixerGroup : public NamedObject
{
    DOROD_DECLARE_OBJECT(AudioMixerGroup, NamedObject)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AudioMixerGroup(MemLabel label, ObjectCreationMode mode);

    // The mixer the group belongs to.
    PPtr<AudioMixer> m_AudioMixer;
};
