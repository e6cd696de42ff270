/*
 * Implements a mixer snapshot as a serialized engine object, with its identity on awake, its
 * transferred fields and its class registration.
 */
#include "Modules/Audio/Public/AudioMixerSnapshot.h"

#include "Modules/Audio/Public/AudioMixer.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferFunctions/TransferGUIDAndHash128.h"
#include "Runtime/Serialize/TransferPPtr.h"

DOROD_IMPLEMENT_OBJECT(AudioMixerSnapshot)

AudioMixerSnapshot::AudioMixerSnapshot(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void AudioMixerSnapshot::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Runs after the base class has awoken, and replaces any ID the object already held, so an
    // instantiated copy does not share its source's ID.
    if ((awakeMode & 4) != 0)
        m_SnapshotID = CreateGUID();
}

template<class TransferFunction>
void AudioMixerSnapshot::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    // The ID refers to no object, so a remap pass handles the mixer pointer alone.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_SnapshotID, "m_SnapshotID");
}
DOROD_IMPLEMENT_SERIALIZE(AudioMixerSnapshot)

void RegisterClass_AudioMixerSnapshot()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioMixerSnapshot>(272, "AudioMixerSnapshot", "");
    RegisterEngineClass(desc);
}
