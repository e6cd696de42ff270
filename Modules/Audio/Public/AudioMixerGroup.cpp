/*
 * Implements a mixer group as a serialized engine object: its identity on awake, the fields it
 * reads and writes, and its class registration. Transfer serves both ordinary serialization and
 * the pass that only remaps object references.
 */
#include "Modules/Audio/Public/AudioMixerGroup.h"

#include "Modules/Audio/Public/AudioMixer.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferFunctions/TransferGUIDAndHash128.h"
#include "Runtime/Serialize/TransferPPtr.h"

DOROD_IMPLEMENT_OBJECT(AudioMixerGroup)

AudioMixerGroup::AudioMixerGroup(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void AudioMixerGroup::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Bit value 4 decides: mode 4 or 5 replaces the GUID, while mode 0 or 1 keeps the one that was
    // loaded.
    if ((awakeMode & 4) != 0)
        m_GroupID = CreateGUID();
}

template<class TransferFunction>
void AudioMixerGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A remap pass visits only object references, so the GUID is left out.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_AudioMixer, "m_AudioMixer");
        transfer.Transfer(m_Children, "m_Children");
    }
    else
    {
        transfer.Transfer(m_AudioMixer, "m_AudioMixer");
        transfer.Transfer(m_GroupID, "m_GroupID");
        transfer.Transfer(m_Children, "m_Children");
        transfer.Align();
    }
}
DOROD_IMPLEMENT_SERIALIZE(AudioMixerGroup)

void RegisterClass_AudioMixerGroup()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioMixerGroup>(273, "AudioMixerGroup", "");
    RegisterEngineClass(desc);
}
