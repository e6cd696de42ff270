// AudioMixerGroup (ClassID 273): one group of a mixer's tree, the target an
// audio source or another mixer plays into. The run-time finds the group in
// its mixer's constant by m_GroupID. Main thread.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/GUID.h"

#include <vector>

class AudioMixer;

class AudioMixerGroup : public NamedObject
{
    DOROD_DECLARE_OBJECT(AudioMixerGroup, NamedObject)
    DOROD_DECLARE_SERIALIZE(AudioMixerGroup)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AudioMixerGroup(MemLabel label, ObjectCreationMode mode);

    // A group made at run time (awake bit 4: added or instantiated) gets a
    // fresh GUID; a loaded one keeps its own.
    void AwakeAfterLoad(int awakeMode) override;

    // The mixer the group belongs to.
    PPtr<AudioMixer> m_AudioMixer;
    GUID m_GroupID;
    std::vector<PPtr<AudioMixerGroup>> m_Children;
};
