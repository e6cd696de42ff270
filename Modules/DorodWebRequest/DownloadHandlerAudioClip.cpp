/*
 * Lets the audio module read a download as a stream. CreateAudioClipFromDownload wraps the handler
 * in a counted helper, passes it to the module and gives up its own reference. The helper retains
 * the handler until its last reference goes.
 */
#include "Modules/DorodWebRequest/DownloadHandlerAudioClip.h"

#include "Modules/Audio/Public/IAudio.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"

#include <new>

// m_Buffer stays null for a handler that is not a DownloadHandlerBuffer, and both lock hooks then
// do nothing.
DownloadHandlerAudioHelper::DownloadHandlerAudioHelper(DownloadHandler* handler)
    : m_Handler(handler), m_Buffer(dynamic_cast<const DownloadHandlerBuffer*>(handler))
{
    m_Handler->Retain();
}

DownloadHandlerAudioHelper::~DownloadHandlerAudioHelper()
{
    m_Handler->Release();
}

void DownloadHandlerAudioHelper::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The helper was built by placement new in MemoryAllocate memory, so it is destroyed by hand
    // and freed under the same kMemAudio label.
    this->~DownloadHandlerAudioHelper();
    MemoryFree(this, kMemAudio);
}

void DownloadHandlerAudioHelper::LockHook()
{
    if (m_Buffer != nullptr)
        m_Buffer->LockBody();
}

void DownloadHandlerAudioHelper::UnlockHook()
{
    if (m_Buffer != nullptr)
        m_Buffer->UnlockBody();
}

size_t DownloadHandlerAudioHelper::GetSize() const
{
    return m_Handler->IsDone() ? m_Handler->GetDataSize() : m_Handler->GetCapacity();
}

AudioClip* CreateAudioClipFromDownload(DownloadHandler* handler, const char* url, bool streamInRealtime, bool compressed,
                                       int32_t audioType)
{
    IAudio* audio = GetAudioModule();
    if (audio == nullptr || handler == nullptr)
        return nullptr;
    void* memory = MemoryAllocate(sizeof(DownloadHandlerAudioHelper), 16, kMemAudio, kAllocateOptionNone, __FILE__, __LINE__);
    DownloadHandlerAudioHelper* stream = new (memory) DownloadHandlerAudioHelper(handler);
    AudioClip* clip = audio->CreateAudioClipFromStream(stream, url, streamInRealtime, compressed, audioType);
    // Drops the creation reference. If the module kept none, this destroys the stream and releases
    // the handler.
    stream->Release();
    return clip;
}
