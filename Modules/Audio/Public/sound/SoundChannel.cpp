/*
 * Buffers one playing sound's parameters, forwards them to its channel and ties the instance's
 * lifetime to that channel. Setters such as setPan store into m_Buffer and mark pending bits until
 * SetFMODChannel brings a channel; ApplyBufferedParameters then sends what is marked and sets
 * volume, pitch and pause last. From then on they call the layer at once. An instance dies in Stop
 * while it has no channel, otherwise in the end callback, which finds it through the tagged user
 * data. The destructor empties the shared block that weak handles read, so handles can outlive the
 * instance.
 */
#include "Modules/Audio/Public/sound/SoundChannel.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioPluginEffects.h"
#include "Modules/Audio/Public/sound/SoundManager.h"

#include <algorithm>
#include <cstring>

using namespace audiolowlevel;

namespace
{
const char* const kSoundChannelFile = "Modules/Audio/Public/sound/SoundChannel";

// Leaves the calling method with the given answer when off the main thread. Void methods pass an
// empty answer, which turns the statement into a plain return.
#define DOROD_CHANNEL_GUARD(signature, answer) \
    do { if (!AssertMainThread(signature)) return answer; } while (0)

// Removes the first match and does nothing when the item is absent, so DetachFromSound can try
// both lists without knowing which of them hold the channel.
template<class T>
void SoundChannelErase(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

// Maps a channel back to its instance through its user data. The tag is compared before the owner
// pointer is cast, so user data carrying another tag yields null instead of a wrongly typed
// pointer.
SoundChannelInstance* SoundChannelOwnerOf(Channel* channel)
{
    void* data = nullptr;
    if (channel == nullptr || channel->getUserData(&data) != kOk || data == nullptr)
        return nullptr;
    const SoundUserDataGeneric* userData = static_cast<const SoundUserDataGeneric*>(data);
    if (userData->tag != SoundChannelUserDataTag())
        return nullptr;
    return static_cast<SoundChannelInstance*>(userData->owner);
}
} // namespace

// --- Handles -----------------------------------------------------------------

SoundChannel::SoundChannel(Block* block)
    : m_Block(block)
{
    if (m_Block)
        m_Block->AddRef();
}

SoundChannel::SoundChannel(const SoundChannel& other)
    : SoundChannel(other.m_Block)
{
}

// The new block gains its reference before the old one loses its own. On self-assignment with a
// count of 1 the count goes 1, 2, 1; the other order would reach 0 and leave m_Block dangling.
SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    if (other.m_Block)
        other.m_Block->AddRef();
    if (m_Block)
        m_Block->Release();
    m_Block = other.m_Block;
    return *this;
}

SoundChannel::~SoundChannel()
{
    if (m_Block)
        m_Block->Release();
}

SoundChannelInstance* SoundChannel::operator->() const
{
    if (!AssertMainThread("SoundChannelInstance* SoundChannel::operator->() const"))
        return nullptr;
    return Get();
}

// The handle returned adds its own reference to the block and does not own the instance: dropping
// every handle leaves the sound playing. The instance goes only through Stop or its channel's end.
SoundChannel SoundChannel::Create(const SoundHandle& sound, bool paused)
{
    SoundChannelInstance* instance = new SoundChannelInstance(sound, paused);
    return SoundChannel(instance->GetBlock());
}

// --- Instances ---------------------------------------------------------------

SoundChannelInstance::SoundChannelInstance(const SoundHandle& sound, bool paused)
    : m_Sound(sound)
    , m_Paused(paused)
{
    // Every byte of the parameter buffer starts at zero, the reverb
    // properties' own defaults included, as the layer's buffer is kept.
    std::memset(static_cast<void*>(&m_Buffer), 0, sizeof(m_Buffer));
    // The address of m_UserData is what SetFMODChannel hands to the layer, so the instance must
    // stay at one place in memory for as long as it has a channel.
    m_UserData.tag = SoundChannelUserDataTag();
    m_UserData.owner = this;
    m_UserData.text = kSoundChannelUserDataString;
    // The instance keeps this first reference itself and gives it up in the destructor, so the
    // block exists for the instance's whole life even with no handle on it.
    m_Block = NewSharedObject<SoundChannel::Block>(kMemAudio, this);
    if (SoundManager* manager = GetSoundManager())
        manager->m_Channels.push_back(this);
}

SoundChannelInstance::~SoundChannelInstance()
{
    // A stream from a resource plays once per instance: its clip lets go of
    // it when it is still the clip's sound.
    if (SoundHandle::Instance* instance = m_Sound.Get())
        if ((instance->GetMode() & kModeCreateStream) && instance->GetResource().m_Size != 0)
            if (SampleClip* clip = instance->GetClip())
                clip->OnStreamChannelEnded(instance);
    // The clip was looked up through m_Sound above, so that step has to come before
    // DetachFromSound, which empties the handle.
    ReleasePluginDSP();
    DetachFromSound();
    if (SoundManager* manager = GetSoundManager())
        SoundChannelErase(manager->m_Channels, this);
    // The end callback has already cleared m_FMODChannel when it deletes the instance. On other
    // paths the channel may live on, and without user data its later callbacks find no owner
    // instead of a deleted one.
    if (m_FMODChannel)
        m_FMODChannel->setUserData(nullptr);
    // Emptying the block makes the remaining handles read null; the block itself lives until the
    // last of them releases it.
    m_Block->object = nullptr;
    m_Block->Release();
    m_Block = nullptr;
}

// Unlinks the channel from its sound's lists, then lets go of the sound. That order matters:
// releasing m_Sound can drop the last handle and send the sound to the manager for disposal, after
// which its lists must not be touched. Calling it twice is harmless, since both members are empty
// after the first time.
void SoundChannelInstance::DetachFromSound()
{
    if (m_SoundInstance)
    {
        SoundChannelErase(m_SoundInstance->m_Channels, this);
        SoundChannelErase(m_SoundInstance->m_Pending, this);
        m_SoundInstance = nullptr;
    }
    m_Sound.Release();
}

// Body shared by the setters; it returns on both paths, so nothing may follow it. The store runs
// first in either case, which keeps m_Buffer holding the last value asked for, even when the layer
// then refuses it. Without a channel the bit is marked for Apply; with one the bit is cleared,
// because the direct call replaces any older waiting value. The call argument uses m_FMODChannel
// and is evaluated only after the null test.
#define DOROD_CHANNEL_SETTER(bit, store, call)                                 \
    store;                                                                     \
    if (m_FMODChannel == nullptr)                                              \
    {                                                                          \
        m_Buffer.pending |= (bit) | kPendingAnything;                          \
        return kOk;                                                            \
    }                                                                          \
    m_Buffer.pending &= ~(bit);                                                \
    {                                                                          \
        const Result result = call;                                            \
        CheckFMODResult(result, kSoundChannelFile, __LINE__, #call);           \
        return result;                                                         \
    }

// Either pointer may be null, and that half then keeps its stored value and its bit. Setting only
// a position before the channel exists marks bit 0 and bit 26, so pending becomes 0x4000001 from
// zero and Apply later passes a null velocity.
Result SoundChannelInstance::set3DAttributes(const Vector* position, const Vector* velocity)
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR *, const FMOD_VECTOR *)", kErrInvalidHandle);
    uint32_t bits = 0;
    if (position)
    {
        m_Buffer.position[0] = position->x;
        m_Buffer.position[1] = position->y;
        m_Buffer.position[2] = position->z;
        bits |= kPending3DPosition;
    }
    if (velocity)
    {
        m_Buffer.velocity[0] = velocity->x;
        m_Buffer.velocity[1] = velocity->y;
        m_Buffer.velocity[2] = velocity->z;
        bits |= kPending3DVelocity;
    }
    // The values were copied above, one half at a time, so the macro gets an empty store.
    DOROD_CHANNEL_SETTER(bits, (void)0, m_FMODChannel->set3DAttributes(position, velocity))
}

Result SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float, float)", kErrInvalidHandle);
    DOROD_CHANNEL_SETTER(kPendingDistances, (m_Buffer.minDistance = minDistance, m_Buffer.maxDistance = maxDistance),
                         m_FMODChannel->set3DMinMaxDistance(minDistance, maxDistance))
}

Result SoundChannelInstance::set3DPanLevel(float level)
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::set3DPanLevel(float)", kErrInvalidHandle);
    DOROD_CHANNEL_SETTER(kPending3DPanLevel, m_Buffer.panLevel3D = level, m_FMODChannel->set3DPanLevel(level))
}

Result SoundChannelInstance::set3DSpread(float angle)
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::set3DSpread(float)", kErrInvalidHandle);
    DOROD_CHANNEL_SETTER(kPending3DSpread, m_Buffer.spread3D = angle, m_FMODChannel->set3DSpread(angle))
}

Result SoundChannelInstance::setChannelGroup(ChannelGroup* group)
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup *)", kErrInvalidHandle);
    DOROD_CHANNEL_SETTER(kPendingChannelGroup, m_Buffer.channelGroup = group, m_FMODChannel->setChannelGroup(group))
}

// The type indexes the four-entry delay arrays, so anything outside 0 to 3 is refused before the
// store. A type in range that is none of the three named clocks is kept for getDelay but gets no
// bit of its own, so Apply does not send it.
Result SoundChannelInstance::setDelay(int type, unsigned int high, unsigned int low)
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE, unsigned int, unsigned int)", kErrInvalidHandle);
    if (type < 0 || type > 3)
        return kErrInvalidParam;
    const uint32_t bits = type == kDelayDSPClockStart ? (kPendingDelayStart | kPendingDelayStartLow)
                        : type == kDelayDSPClockEnd   ? (kPendingDelayEnd | kPendingDelayEndLow)
                        : type == kDelayDSPClockPause ? (kPendingDelayPause | kPendingDelayPauseLow)
                                                      : 0u;
    DOROD_CHANNEL_SETTER(bits, (m_Buffer.delayHigh[type] = high, m_Buffer.delayLow[type] = low), m_FMODChannel->setDelay(type, high, low))
}

Result SoundChannelInstance::setMute(bool mute)
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::setMute(bool)", kErrInvalidHandle);
    DOROD_CHANNEL_SETTER(kPendingMute, m_Buffer.mute = mute ? 1 : 0, m_FMODChannel->setMute(mute))
}

Result SoundChannelInstance::setPan(float pan)
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::setPan(float)", kErrInvalidHandle);
    DOROD_CHANNEL_SETTER(kPendingPan, m_Buffer.pan = pan, m_FMODChannel->setPan(pan))
}

Result SoundChannelInstance::setPriority(int priority)
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::setPriority(int)", kErrInvalidHandle);
    DOROD_CHANNEL_SETTER(kPendingPriority, m_Buffer.priority = priority, m_FMODChannel->setPriority(priority))
}

Result SoundChannelInstance::setReverbProperties(const SoundReverbChannelProperties& properties)
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES *)", kErrInvalidHandle);
    // Stored only: the layer synthesises no reverb.
    m_Buffer.reverb = properties;
    if (m_FMODChannel == nullptr)
        m_Buffer.pending |= kPendingReverb | kPendingAnything;
    else
        m_Buffer.pending &= ~kPendingReverb;
    return kOk;
}

Result SoundChannelInstance::SetLoop(bool loop)
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::SetLoop(bool)", kErrInvalidHandle);
    DOROD_CHANNEL_SETTER(kPendingLoop, m_Buffer.loop = loop ? 1 : 0, m_FMODChannel->setMode(loop ? kModeLoopNormal : kModeLoopOff))
}

// Written out instead of using the setter macro because a live channel may answer kErrNotReady.
// The position then stays pending and Update tries it again, while the caller still receives the
// kErrNotReady result. Other results are checked at once and not retried.
Result SoundChannelInstance::SetPositionPCM(unsigned int position)
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int)", kErrInvalidHandle);
    m_Buffer.positionPCM = position;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.pending |= kPendingPositionPCM | kPendingAnything;
        return kOk;
    }
    m_Buffer.pending &= ~kPendingPositionPCM;
    const Result result = m_FMODChannel->setPosition(position, kTimeUnitPcm);
    if (result == kErrNotReady)
        m_Buffer.pending |= kPendingPositionPCM | kPendingAnything;
    else
        CheckFMODResult(result, kSoundChannelFile, __LINE__, "result");
    return result;
}

// Answers from the buffer, with or without a channel; before any set the values are the zeros
// written by the constructor.
Result SoundChannelInstance::getReverbProperties(SoundReverbChannelProperties& properties) const
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES *)", kErrInvalidHandle);
    properties = m_Buffer.reverb;
    return kOk;
}

// Reads the stored delays and does not ask the layer, so the answer is the last value given to
// setDelay, or zero. Either output pointer may be null to skip that half.
Result SoundChannelInstance::getDelay(int type, unsigned int* high, unsigned int* low) const
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE, unsigned int *, unsigned int *)", kErrInvalidHandle);
    if (type < 0 || type > 3)
        return kErrInvalidParam;
    if (high)
        *high = m_Buffer.delayHigh[type];
    if (low)
        *low = m_Buffer.delayLow[type];
    return kOk;
}

// An instance without a channel reports false, even one queued to start; IsWaitingToStart tells
// that case apart.
Result SoundChannelInstance::isPlaying(bool* playing) const
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::isPlaying(bool *)", kErrInvalidHandle);
    if (m_FMODChannel == nullptr)
    {
        *playing = false;
        return kOk;
    }
    return m_FMODChannel->isPlaying(playing);
}

// Having no channel is not enough: the instance must also be in its sound's pending list. One
// already detached from its sound has an empty m_Sound and answers false.
bool SoundChannelInstance::IsWaitingToStart() const
{
    if (m_FMODChannel != nullptr)
        return false;
    const SoundHandle::Instance* instance = m_Sound.Get();
    if (instance == nullptr)
        return false;
    const std::vector<SoundChannelInstance*>& pending = instance->m_Pending;
    return std::find(pending.begin(), pending.end(), this) != pending.end();
}

// Without a channel nothing can be heard, so the instance counts as virtual.
Result SoundChannelInstance::isVirtual(bool* isVirtual) const
{
    DOROD_CHANNEL_GUARD("FMOD_RESULT SoundChannelInstance::isVirtual(bool *)", kErrInvalidHandle);
    if (m_FMODChannel == nullptr)
    {
        *isVirtual = true;
        return kOk;
    }
    return m_FMODChannel->isVirtual(isVirtual);
}

#undef DOROD_CHANNEL_SETTER

// Sends the marked parameters to a channel and clears their bits. kPendingAnything is a summary
// bit that lets an unchanged buffer return at once, so whoever marks a parameter must set it too,
// or the parameter is not sent.
void SoundChannelInstance::ParameterBuffer::Apply(Channel* channel)
{
    if ((pending & kPendingAnything) == 0)
        return;
    pending &= ~kPendingAnything;
    // Tells whether any of the given bits was set and clears them all. The clearing comes before
    // the layer call, so a call that fails is reported but not repeated by a later Apply.
    auto send = [this](uint32_t bits) {
        const bool set = (pending & bits) != 0;
        pending &= ~bits;
        return set;
    };
    if (send(kPendingMute))
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->setMute(mute != 0));
    if (send(kPendingCallback))
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->setCallback(callback));
    if (send(kPendingLoop))
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->setMode(loop ? kModeLoopNormal : kModeLoopOff));
    if (send(kPendingPositionPCM))
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->setPosition(positionPCM, kTimeUnitPcm));
    if (send(kPendingChannelGroup))
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->setChannelGroup(channelGroup));
    if (send(kPendingPriority))
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->setPriority(priority));
    // Only the bit is dropped here; the properties stay in the buffer for getReverbProperties.
    send(kPendingReverb);
    if (send(kPendingDelayStart | kPendingDelayStartLow))
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->setDelay(kDelayDSPClockStart, delayHigh[kDelayDSPClockStart], delayLow[kDelayDSPClockStart]));
    if (send(kPendingDelayEnd | kPendingDelayEndLow))
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->setDelay(kDelayDSPClockEnd, delayHigh[kDelayDSPClockEnd], delayLow[kDelayDSPClockEnd]));
    if (send(kPendingDelayPause | kPendingDelayPauseLow))
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->setDelay(kDelayDSPClockPause, delayHigh[kDelayDSPClockPause], delayLow[kDelayDSPClockPause]));
    if (send(kPendingPan))
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->setPan(pan));
    // Both bits are read before send clears them. The layer gets a null pointer for a half that
    // was not set, so a buffered velocity alone does not move the sound to a zero position.
    const bool hasPosition = (pending & kPending3DPosition) != 0;
    const bool hasVelocity = (pending & kPending3DVelocity) != 0;
    if (send(kPending3DPosition | kPending3DVelocity))
    {
        const Vector p{position[0], position[1], position[2]};
        const Vector v{velocity[0], velocity[1], velocity[2]};
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->set3DAttributes(hasPosition ? &p : nullptr, hasVelocity ? &v : nullptr));
    }
    // The cone bits are cleared with no layer call.
    send(kPendingConeOrientation);
    send(kPendingConeSettings);
    if (send(kPendingDistances))
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->set3DMinMaxDistance(minDistance, maxDistance));
    if (send(kPending3DPanLevel))
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->set3DPanLevel(panLevel3D));
    if (send(kPending3DSpread))
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->set3DSpread(spread3D));
}

// Binds the instance to the channel the layer gave it and brings the channel up to date. Null only
// forgets the channel. CreateChannel starts the channel paused, so all of this happens before it
// is heard.
void SoundChannelInstance::SetFMODChannel(Channel* channel)
{
    DOROD_CHANNEL_GUARD("void SoundChannelInstance::SetFMODChannel(FMOD::Channel *)", );
    m_FMODChannel = channel;
    if (channel == nullptr)
        return;
    // The callback finds its instance through this user data, so it is set before the callback is
    // installed.
    DOROD_AUDIO_CHECK(kSoundChannelFile, channel->setUserData(&m_UserData));
    DOROD_AUDIO_CHECK(kSoundChannelFile, channel->setCallback(&SoundChannelInstance::FMODChannelCallback));
    // The channel's own frequency must be known before the buffered parameters are applied:
    // UpdatePitch multiplies by it, and the initial 0 would give a frequency of 0.
    DOROD_AUDIO_CHECK(kSoundChannelFile, channel->getFrequency(&m_BaseFrequency));
    // A decoder attached while the channel waited joins it now.
    if (m_PluginDSP != nullptr)
        DOROD_AUDIO_CHECK(kSoundChannelFile, channel->addDSP(m_PluginDSP));
    ApplyBufferedParameters();
}

// Once a DSP exists, later calls return it whatever kind or ownerState they pass. A failed attempt
// stores nothing, so the next call searches again.
DSP* SoundChannelInstance::AttachAmbisonicDecoder(uint64_t kind, void* ownerState)
{
    DOROD_CHANNEL_GUARD("FMOD::DSP* SoundChannelInstance::AttachAmbisonicDecoder(int, void*)", nullptr);
    if (m_PluginDSP == nullptr)
    {
        AudioManager* manager = GetAudioManager();
        if (manager == nullptr || manager->GetFMODSystem() == nullptr)
            return nullptr;
        const core::string& wanted = manager->GetAmbisonicDecoderPlugin();
        const AudioEffectDefinitionHolder* found = nullptr;
        // The first holder whose name equals the configured one wins; the loop runs on but found
        // is no longer replaced. An empty configured name matches nothing. The comparison is
        // bounded by the size of the name field.
        for (AudioEffectDefinitionHolder* holder : AudioPluginEffects::GetDefinitionsWithFlags(kind))
            if (found == nullptr && !wanted.empty() &&
                std::strncmp(holder->definition->definition.name, wanted.c_str(), sizeof(holder->definition->definition.name)) == 0)
                found = holder;
        if (found == nullptr)
            return nullptr;
        m_PluginDSP = AudioPluginEffects::CreateDSP(*found, manager->GetFMODSystem(), nullptr, nullptr, 0, ownerState, nullptr);
        if (m_PluginDSP == nullptr)
            return nullptr;
        if (m_FMODChannel != nullptr)
            DOROD_AUDIO_CHECK(kSoundChannelFile, m_FMODChannel->addDSP(m_PluginDSP));
    }
    return m_PluginDSP;
}

// Clearing the pointer makes a second call do nothing, which is needed because both Stop and the
// destructor come here.
void SoundChannelInstance::ReleasePluginDSP()
{
    if (m_PluginDSP == nullptr)
        return;
    DOROD_AUDIO_CHECK(kSoundChannelFile, m_PluginDSP->release());
    m_PluginDSP = nullptr;
}

// The pause state goes last, so a channel started paused is released only after its parameters,
// volume and pitch are in place.
void SoundChannelInstance::ApplyBufferedParameters()
{
    DOROD_CHANNEL_GUARD("void SoundChannelInstance::ApplyBufferedParameters()", );
    if (m_FMODChannel == nullptr)
        return;
    m_Buffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

void SoundChannelInstance::UpdateVolume()
{
    DOROD_CHANNEL_GUARD("void SoundChannelInstance::UpdateVolume()", );
    if (m_FMODChannel == nullptr)
        return;
    float volume = m_Volume * m_Gain1 * m_Gain2;
    if (m_Flags & 1u)
        volume *= m_OptionalGain;
    DOROD_AUDIO_CHECK(kSoundChannelFile, m_FMODChannel->setVolume(volume));
}

// Pitch and Doppler pitch are factors on the channel's base frequency: 1.5 times 1 on a base of
// 44100 sets 66150. The setters only store, as with the volume.
void SoundChannelInstance::UpdatePitch()
{
    DOROD_CHANNEL_GUARD("void SoundChannelInstance::UpdatePitch()", );
    if (m_FMODChannel == nullptr)
        return;
    DOROD_AUDIO_CHECK(kSoundChannelFile, m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency));
}

void SoundChannelInstance::UpdatePauseState()
{
    DOROD_CHANNEL_GUARD("void SoundChannelInstance::UpdatePauseState()", );
    if (m_FMODChannel == nullptr)
        return;
    DOROD_AUDIO_CHECK(kSoundChannelFile, m_FMODChannel->setPaused(m_Paused));
}

// Ends playback. Without a channel no end callback can come, so the instance deletes itself here
// and the caller must not use the pointer afterwards. The weak handle turns empty in that case.
void SoundChannelInstance::Stop()
{
    DOROD_CHANNEL_GUARD("void SoundChannelInstance::Stop()", );
    ReleasePluginDSP();
    if (m_FMODChannel == nullptr)
    {
        delete this;
        return;
    }
    // The end callback, from the next system update, destroys it.
    DOROD_AUDIO_CHECK(kSoundChannelFile, m_FMODChannel->stop());
}

// Retries a seek that the layer was not ready for, and does nothing else. The bit is cleared only
// on success, so each later call tries again; a failure is not reported, as being refused several
// times is expected.
void SoundChannelInstance::Update()
{
    DOROD_CHANNEL_GUARD("void SoundChannelInstance::Update()", );
    if (m_FMODChannel == nullptr || (m_Buffer.pending & kPendingPositionPCM) == 0)
        return;
    if (m_FMODChannel->setPosition(m_Buffer.positionPCM, kTimeUnitPcm) == kOk)
        m_Buffer.pending &= ~kPendingPositionPCM;
}

void SoundChannelInstance::SetConeStamp(int stamp)
{
    DOROD_CHANNEL_GUARD("void SoundChannelInstance::SetConeStamp(int)", );
    // Cone settings are stored by the layer without effect on the mix; the
    // stamp is kept so that a change is seen once.
    m_ConeStamp = stamp;
}

// Only the end event matters; other types return at once. A channel whose user data was cleared
// has no owner, and is left alone.
Result SoundChannelInstance::FMODChannelCallback(Channel* channel, int type, void*, void*)
{
    DOROD_CHANNEL_GUARD("static FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD_CHANNEL *, FMOD_CHANNEL_CALLBACKTYPE, void *, void *)", kOk);
    if (type != kChannelCallbackEnd)
        return kOk;
    SoundChannelInstance* owner = SoundChannelOwnerOf(channel);
    if (owner == nullptr)
        return kOk;
    DOROD_AUDIO_CHECK(kSoundChannelFile, channel->setUserData(nullptr));
    // Cleared before the delete so that the destructor does not reach for a channel that has
    // ended.
    owner->m_FMODChannel = nullptr;
    delete owner;
    return kOk;
}

// The distance is ignored: the value comes from SetRolloffAttenuation, so whoever works out the
// rolloff must store it there beforehand.
float FMODRolloffCallback(Channel* channel, float)
{
    const SoundChannelInstance* owner = SoundChannelOwnerOf(channel);
    return owner ? owner->GetRolloffAttenuation() : 1.0f;
}

#undef DOROD_CHANNEL_GUARD
