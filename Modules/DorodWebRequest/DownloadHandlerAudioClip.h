// The download handler whose body becomes an audio clip. It collects the
// body like DownloadHandlerBuffer; the clip is made by the audio module,
// which reads the bytes through DownloadHandlerAudioHelper, a counted stream
// over the handler that keeps it alive, so that a clip goes on reading after
// the script destroyed its handler.
#pragma once

#include "Modules/Audio/Public/IWWWStream.h"
#include "Modules/DorodWebRequest/DownloadHandlerBuffer.h"

#include <atomic>

class AudioClip;

class DownloadHandlerAudioClip : public DownloadHandlerBuffer
{
public:
    DownloadHandlerAudioClip(const core::string& url, int32_t audioType) : m_Url(url), m_AudioType(audioType) {}

    const core::string& GetUrl() const { return m_Url; }
    int32_t GetAudioType() const { return m_AudioType; }

private:
    core::string m_Url;
    int32_t m_AudioType;
};

// The stream an audio clip reads a download through. Born with one
// reference; holds one on the handler. The lock hooks hold a buffer
// handler's body lock, so that a reader on the mix thread never copies from
// a body that an append on the download's thread is moving.
class DownloadHandlerAudioHelper : public IWWWStream
{
public:
    explicit DownloadHandlerAudioHelper(DownloadHandler* handler);

    void Retain() override { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() override;
    bool IsDone() const override { return m_Handler->IsDone(); }
    void LockHook() override;
    void UnlockHook() override;
    // The handler's capacity (its expected length) while downloading, its
    // data size once done.
    size_t GetSize() const override;
    const uint8_t* GetData() const override { return m_Handler->GetData(); }
    size_t GetDataSize() const override { return m_Handler->GetDataSize(); }
    float GetProgress() const override { return m_Handler->GetProgress(); }
    float GetTimeRemaining() const override { return static_cast<float>(m_Handler->GetTimeRemaining()); }

    int32_t GetRefCount() const { return m_RefCount.load(); }

private:
    ~DownloadHandlerAudioHelper() override;

    std::atomic<int32_t> m_RefCount{1};
    DownloadHandler* m_Handler;
    const DownloadHandlerBuffer* m_Buffer;
};

// A clip over the download's bytes made by the audio module; null without
// an audio module or when it cannot make one. Main thread.
AudioClip* CreateAudioClipFromDownload(DownloadHandler* handler, const char* url, bool streamInRealtime, bool compressed,
                                       int32_t audioType);
