// AudioMixerSnapshot (ClassID 272): a named set of values for every
// parameter of its mixer. The run-time finds it in the mixer's constant by
// the CRC-32 of its name. Main thread.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/GUID.h"

class AudioMixer;

class AudioMixerSnapshot : public NamedObject
{
    DOROD_DECLARE_OBJECT(AudioMixerSnapshot, NamedObject)
    DOROD_DECLARE_SERIALIZE(AudioMixerSnapshot)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AudioMixerSnapshot(MemLabel label, ObjectCreationMode mode);

    // A snapshot made at run time (awake bit 4) gets a fresh GUID.
    void AwakeAfterLoad(int awakeMode) override;

    PPtr<AudioMixer> m_AudioMixer;
    GUID m_SnapshotID;
};
