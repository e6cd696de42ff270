// The media loader's audio: taps for tracks that play through engine audio
// sources, the direct volume and mute of the others, the audio queries and
// the end of the loader's output; and its resource loader, which serves
// clips inside engine data files through the chunk buffer pool.
#include "Classes/Dorod/AVFoundationMediaLoader.h"

#include "Classes/Dorod/ChunkBufferPool.h"
#include "Modules/Video/VideoDataFileProvider.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <new>

// ---------------------------------------------------------------------------
// Taps

AudioTapContext* AudioTapInit(PlayerPriv* clientInfo)
{
    // The context needs 16-byte alignment, so it is built by placement new in engine memory.
    // AudioTapFinalize has to undo both steps, with the same memory label.
    void* memory = MemoryAllocate(sizeof(AudioTapContext), 16, kMemVideo, 0, __FILE__, __LINE__);
    AudioTapContext* context = new (memory) AudioTapContext();
    context->playerPriv = clientInfo;
    return context;
}

void AudioTapPrepare(AudioTapContext* context, uint32_t maxFrames, uint32_t channelsPerFrame)
{
    // Widening to size_t before multiplying keeps a large product from wrapping at 32 bits. 4096
    // frames of 2 channels give room for 8192 floats. AudioTapProcess relies on this size because
    // it never grows the buffer itself.
    const size_t samples = static_cast<size_t>(maxFrames) * channelsPerFrame;
    if (context->interleaved.capacity() < samples)
        context->interleaved.reserve(samples);
    context->interleaved.resize_uninitialized(samples);
}

void AudioTapProcess(AudioTapContext* context, uint32_t frameCount, AudioTapBuffer* buffers, uint32_t bufferCount, avf::AudioTapSource source,
                     void* sourceData, uint32_t& framesOut)
{
    CMTime start = kCMTimeInvalid, duration = kCMTimeInvalid;
    // The source fills the caller's buffers in place, so on failure there is nothing to interleave
    // and zero frames are reported.
    if (!source(sourceData, buffers, bufferCount, start, duration))
    {
        framesOut = 0;
        return;
    }
    // The flag is read once so that both tests below agree within one call, even if StopOutput
    // sets it in between.
    const bool stopped = context->stopped.load(std::memory_order_relaxed);
    PlayerPriv* priv = context->playerPriv;
    // A valid range of zero length takes the accounting path: nothing is pushed, the buffers stay
    // as the source left them and the full frame count is reported. A stopped tap skips this
    // branch, so it never reaches the playback here.
    if (!stopped && CMTIME_IS_VALID(start) && CMTIME_IS_VALID(duration) && duration.epoch == 0 && duration.value >= 0 &&
        CMTimeCompare(duration, kCMTimeZero) == 0)
    {
        if (priv && priv->playback)
            priv->playback->AccountBufferedAudio();
        framesOut = frameCount;
        return;
    }
    // Each buffer counts as one channel. If a callback brings more samples than AudioTapPrepare
    // made room for, the audio passes through unchanged instead of being written past the end.
    if (context->interleaved.size() < static_cast<size_t>(frameCount) * bufferCount)
    {
        framesOut = frameCount;
        return;
    }
    float* interleaved = context->interleaved.data();
    // Turns one buffer per channel into frame order: with 2 buffers, sample 3 of buffer 1 lands at
    // 3 * 2 + 1 = 7.
    for (uint32_t i = 0; i < bufferCount; ++i)
    {
        const float* samples = buffers[i].samples;
        for (uint32_t j = 0; j < frameCount; ++j)
            interleaved[static_cast<size_t>(j) * bufferCount + i] = samples[j];
        // Emptying the buffers, together with the zero frame count below, leaves the item's own
        // mix nothing to play for this track; the samples go to the playback instead.
        buffers[i].byteSize = 0;
    }
    framesOut = 0;
    // Once stopped, the samples are still taken out of the buffers but are dropped, and priv is
    // not followed.
    if (!stopped && priv && priv->playback)
        priv->playback->PushAudioSamples(context->trackIndex, interleaved, frameCount);
}

void AudioTapFinalize(AudioTapContext* context)
{
    if (!context)
        return;
    // Placement new has no matching delete, so the destructor runs by hand. It must come before
    // the free because it releases the interleaving buffer.
    context->~AudioTapContext();
    MemoryFree(context, kMemVideo);
}

MTAudioProcessingTap* CreateAudioTap(PlayerPriv* clientInfo)
{
    MTAudioProcessingTap* tap = new (std::nothrow) MTAudioProcessingTap();
    if (!tap)
        return nullptr;
    tap->flags = 1;
    tap->context = AudioTapInit(clientInfo);
    // The tap starts with one reference, which passes to the caller and is given back through
    // ReleaseAudioTap.
    return tap;
}

void ReleaseAudioTap(MTAudioProcessingTap* tap)
{
    if (!tap || --tap->references > 0)
        return;
    AudioTapFinalize(tap->context);
    delete tap;
}

// ---------------------------------------------------------------------------
// Audio output

bool AVFoundationMediaLoader::ConfigureAudioOutput()
{
    // No item, or a clip without audio tracks, counts as success, so a silent clip does not fail
    // here.
    if (!m_PlayerItem)
        return true;
    const auto tracks = m_PlayerItem->GetAsset()->TracksWithMediaType(avf::AVMediaTypeAudio);
    const size_t n = tracks.size();
    if (n < 1)
        return true;
    // One slot per audio track, null where the track gets no tap. GetNumAudioTracks returns this
    // size, so disabled and direct tracks are counted too.
    m_AudioTaps.resize_initialized(n, nullptr);
    std::vector<avf::AudioMixInputParameters> parameters;
    bool anyDirect = false;
    PlayerPriv* priv = m_PlayerPriv.load(std::memory_order_acquire);
    AVFoundationVideoPlayback* playback = priv ? priv->playback : nullptr;
    for (size_t v = 0; v < n; ++v)
    {
        const uint16_t index = static_cast<uint16_t>(v);
        // Without a playback every track is disabled. This also guards the playback calls below,
        // which run only when enabled is true.
        const bool enabled = playback && playback->IsAudioTrackEnabled(index);
        for (avf::PlayerItemTrack& itemTrack : m_PlayerItem->GetTracks())
        {
            // Item tracks are matched by the asset track they refer to, not by position, since v
            // counts audio tracks only.
            if (itemTrack.assetTrack == tracks[v] && itemTrack.assetTrack->mediaType == avf::AVMediaTypeAudio)
            {
                itemTrack.enabled = enabled;
                break;
            }
        }
        // An enabled track with a target is routed through a tap; an enabled one without a target
        // plays directly from the item; a disabled one gets neither.
        if (enabled && playback->HasAudioTrackTarget(index))
        {
            uint16_t channels = 0;
            uint32_t rate = 0;
            if (!tracks[v]->formatDescriptions.empty())
            {
                const avf::FormatDescription& format = tracks[v]->formatDescriptions[0];
                channels = static_cast<uint16_t>(format.channelsPerFrame);
                const double sampleRate = format.sampleRate;
                // Converting a double outside the range of uint32_t is undefined, so such rates
                // become 0. NaN fails the first comparison and also gives 0, while 48000.0 gives
                // 48000.
                rate = sampleRate > 0.0 && sampleRate < 4294967296.0 ? static_cast<uint32_t>(sampleRate) : 0u;
            }
            // A failure returns before SetAudioMix, so the item keeps the mix it had, while taps
            // made for earlier tracks stay in m_AudioTaps.
            if (!playback->PrepareAudioTrackOutput(index, channels, rate))
                return false;
            MTAudioProcessingTap* tap = CreateAudioTap(priv);
            if (!tap)
                return false;
            m_AudioTaps[v] = tap;
            // The index must be set before the mix reaches the item below, because AudioTapProcess
            // uses it to choose the track it pushes to.
            tap->context->trackIndex = index;
            parameters.push_back({tracks[v]->trackID, 1.0f, tap});
        }
        else if (enabled)
        {
            anyDirect = true;
        }
    }
    // Sized for all tracks, not just the direct ones, so that entries can be indexed by track
    // number. Without a direct track the list is left as it is.
    if (anyDirect && m_DirectAudioInfos.size() < n)
        m_DirectAudioInfos.resize_initialized(n, DirectAudioInfo());
    auto mix = std::make_shared<avf::AudioMix>();
    mix->inputParameters = std::move(parameters);
    m_PlayerItem->SetAudioMix(mix);
    return true;
}

void AVFoundationMediaLoader::StopOutput()
{
    // Cleared before the early return, so the loader counts as terminated even when it has no item
    // or mix.
    m_PlayerPriv.store(nullptr, std::memory_order_release);
    if (!m_PlayerItem || !m_PlayerItem->GetAudioMix())
        return;
    for (const avf::AudioMixInputParameters& parameters : m_PlayerItem->GetAudioMix()->inputParameters)
    {
        MTAudioProcessingTap* tap = static_cast<MTAudioProcessingTap*>(parameters.audioTapProcessor);
        // Each tap keeps its own copy of the PlayerPriv pointer, which the store above does not
        // reach, so it is told through its flag. Entries made by ApplyDirectMix carry no tap and
        // are skipped.
        if (tap && tap->context)
            tap->context->stopped.store(true, std::memory_order_relaxed);
    }
}

core::string AVFoundationMediaLoader::GetAudioLanguageCode(uint16_t track) const
{
    if (m_PlayerItem)
    {
        const auto tracks = m_PlayerItem->GetAsset()->TracksWithMediaType(avf::AVMediaTypeAudio);
        if (track < tracks.size() && !tracks[track]->languageCode.empty())
            return core::string(tracks[track]->languageCode.c_str(), tracks[track]->languageCode.size(), kMemVideo);
    }
    return core::string("", kMemString);
}

uint16_t AVFoundationMediaLoader::GetNumAudioChannels(uint16_t track) const
{
    if (!m_PlayerItem)
        return 0;
    const auto tracks = m_PlayerItem->GetAsset()->TracksWithMediaType(avf::AVMediaTypeAudio);
    if (track >= tracks.size() || tracks[track]->formatDescriptions.empty())
        return 0;
    return static_cast<uint16_t>(tracks[track]->formatDescriptions[0].channelsPerFrame);
}

void AVFoundationMediaLoader::ApplyDirectMix(uint16_t track, float volume)
{
    if (!m_PlayerItem)
        return;
    const auto tracks = m_PlayerItem->GetAsset()->TracksWithMediaType(avf::AVMediaTypeAudio);
    if (track >= tracks.size())
        return;
    auto mix = std::make_shared<avf::AudioMix>();
    mix->inputParameters.push_back({tracks[track]->trackID, volume, nullptr});
    m_PlayerItem->SetAudioMix(mix);
}

void AVFoundationMediaLoader::SetDirectAudioVolume(float volume, uint16_t track)
{
    if (track >= m_DirectAudioInfos.size() || m_DirectAudioInfos[track].volume == volume)
        return;
    m_DirectAudioInfos[track].volume = volume;
    // While muted, the new volume is only stored. Setting 0.5 on a muted track leaves the mix at
    // 0, and unmuting later applies the 0.5.
    if (m_DirectAudioInfos[track].mute != 0.0f)
        return;
    ApplyDirectMix(track, volume);
}

float AVFoundationMediaLoader::GetDirectAudioVolume(uint16_t track) const
{
    return track < m_DirectAudioInfos.size() ? m_DirectAudioInfos[track].volume : 0.0f;
}

void AVFoundationMediaLoader::SetDirectAudioMute(bool mute, uint16_t track)
{
    const float value = mute ? 1.0f : 0.0f;
    if (track >= m_DirectAudioInfos.size() || m_DirectAudioInfos[track].mute == value)
        return;
    m_DirectAudioInfos[track].mute = value;
    ApplyDirectMix(track, mute ? 0.0f : m_DirectAudioInfos[track].volume);
}

bool AVFoundationMediaLoader::GetDirectAudioMute(uint16_t track) const
{
    return track < m_DirectAudioInfos.size() && m_DirectAudioInfos[track].mute != 0.0f;
}

// ---------------------------------------------------------------------------
// Resource loading (the high-priority global queue)

bool AVFoundationMediaLoader::ShouldWaitForLoadingOfRequestedResource(avf::AssetResourceLoader&, avf::AssetResourceLoadingRequest& request)
{
    if (!request.url || !SchemeSupported(request.url->scheme))
        return false;
    if (request.contentInformationRequest)
    {
        uint64_t size = 0;
        {
            SimpleLock::AutoLock lock(m_DataProviderLock);
            // The provider is read under its lock here and in the read loop; without one the
            // reported length is 0.
            size = m_DataProvider ? m_DataProvider->GetSize() : 0;
        }
        request.contentInformationRequest->contentType = "public.mpeg-4";
        request.contentInformationRequest->contentLength = size;
        request.contentInformationRequest->byteRangeAccessSupported = true;
    }
    avf::DataRequest* data = request.dataRequest.get();
    if (!data)
        return true;
    // Negative values are refused before the casts to uint64_t below, which would turn them into
    // huge offsets and lengths.
    if (data->requestedOffset < 0 || data->requestedLength < 0)
        return false;
    // Nothing asked for: finished at once, without a buffer.
    if (data->requestedLength == 0)
    {
        request.FinishLoading();
        return true;
    }
    ChunkBufferPool* pool = GetChunkBufferPool();
    if (!pool)
    {
        LogString("The chunk buffer pool does not exist: the engine was not started.", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // Read once, so that chunk and limit come from the same value. It is 0 until readiness sets
    // it; until then chunks are 4 MiB and the limit 8 MiB. Afterwards the limit is eight chunks,
    // so 128 KiB chunks give 1 MiB.
    const uint64_t chunkSize = GetReadChunkSize();
    const uint64_t chunk = chunkSize != 0 ? chunkSize : 4194304ull;
    const uint64_t limit = chunkSize != 0 ? 8 * chunkSize : 8388608ull;
    const uint64_t requested = static_cast<uint64_t>(data->requestedLength);
    uint64_t remaining = requested;
    uint64_t offset = static_cast<uint64_t>(data->requestedOffset);
    // The limit is tested after each chunk. With the defaults, a 10 MiB request whose reads are
    // all full delivers 4 + 4 MiB, then leaves the loop and is finished with 2 MiB not delivered.
    do
    {
        const uint64_t n = std::min(chunk, remaining);
        int sizeClass = -1;
        void* buffer = pool->Acquire(static_cast<size_t>(n), sizeClass);
        if (!buffer)
            return false;
        uint64_t got = 0;
        {
            SimpleLock::AutoLock lock(m_DataProviderLock);
            // The lock is held for one chunk at a time, so the provider may go away between
            // chunks; that then reads as 0 bytes and fails the request.
            got = m_DataProvider ? m_DataProvider->ReadAt(offset, n, buffer) : 0;
        }
        // Wrapping comes before the check for an empty read so that the early return also gives
        // the buffer back to the pool. The deleter copies the pool and size class because it may
        // run after this function has returned, if the data is still held elsewhere.
        auto wrapped = std::make_shared<avf::Data>(buffer, static_cast<size_t>(got),
                                                   [pool, sizeClass](void* bytes, size_t) { pool->Release(bytes, sizeClass); });
        if (got == 0 && n != 0)
            return false;
        data->RespondWithData(wrapped);
        wrapped.reset();
        // DidCancelLoadingRequest does nothing, so this is where a cancellation takes effect: the
        // chunk in progress is still delivered, but no further one is read.
        if (got == remaining || request.cancelled.load())
            break;
        // Advancing by the bytes actually read, not by n, makes the next read start at the first
        // missing byte after a short one.
        remaining -= got;
        offset += got;
    } while (requested - remaining < limit);
    request.FinishLoading();
    return true;
}
