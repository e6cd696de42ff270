/*
 * Feeds a downloaded body to an asset-bundle load and hands out the bundle once the data are
 * complete. OnBegin either finds the bundle in the cache or opens the download; ReceiveData then
 * feeds the operation, CompleteContent ends the feed, and GetAssetBundle integrates the result.
 * The atomic state decides what each call may do, since the calls come from different threads. A
 * failed state is final until OnBegin runs again, and the operation is released by a later call or
 * by the destructor.
 */
#include "Modules/DorodWebRequest/DownloadHandlerAssetBundle.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
void LogBundleHandlerError(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError | kLogModeDontExtractStacktrace);
}
} // namespace

DownloadHandlerAssetBundle::DownloadHandlerAssetBundle(const core::string& url, const core::string& name,
                                                       const Hash128& hash, uint32_t crc)
{
    m_Operation = NewSharedObject<AssetBundleLoadFromCacheAsyncOperation>(kMemFile, url);
    // The cache path follows from the URL, the name and the hash
    // (GetCachedAssetBundlePath); a refused one means "do not cache".
    if (m_Operation != nullptr)
        m_Operation->Setup(name, hash, crc);
}

DownloadHandlerAssetBundle::~DownloadHandlerAssetBundle()
{
    DropOperation();
}

void DownloadHandlerAssetBundle::DropOperation()
{
    // The pointer is cleared below, so a second call, such as the destructor's after a failure,
    // does nothing.
    if (m_Operation == nullptr)
        return;
    // Cancel gives up the load's own reference when it is still held (the
    // load of a fetched bundle gave it up already); then the handler's goes.
    if (m_State.load() != kStateLoaded)
        m_Operation->Cancel();
    m_Operation->Release();
    m_Operation = nullptr;
}

DorodWebRequestError DownloadHandlerAssetBundle::OnBegin()
{
    DownloadHandler::OnBegin();
    if (m_Operation != nullptr && m_Operation->TryLoadFromCache())
    {
        // A cached bundle skips the downloading state, so CompleteContent returns early and does
        // not take the zero received bytes for an empty download.
        m_State.store(kStateDataComplete);
        return kWebErrorOKCached;
    }
    m_State.store(kStateDownloading);
    return kWebErrorOK;
}

size_t DownloadHandlerAssetBundle::ReceiveData(const void* bytes, size_t length)
{
    const int32_t state = m_State.load();
    // In these states the bytes are reported as accepted but neither fed nor counted, so the
    // sender sees no short write.
    if (state == kStateNew || state == kStateDataComplete || state == kStateLoaded)
        return length;
    // After a failure or an abort the operation is dropped here and 0 refuses the piece.
    if (state == kStateFailed || m_Operation == nullptr || m_Bundle != nullptr)
    {
        DropOperation();
        return 0;
    }
    if (m_Operation->FeedData(bytes, length))
    {
        AddReceivedBytes(length);
        return length;
    }
    LogBundleHandlerError(Format("Error while downloading Asset Bundle: %s", m_Operation->GetErrorMessage().c_str()));
    m_State.store(kStateFailed);
    return 0;
}

void DownloadHandlerAssetBundle::CompleteContent()
{
    const int32_t state = m_State.load();
    if (state == kStateFailed)
    {
        DropOperation();
        return;
    }
    if (state != kStateDownloading || m_Bundle != nullptr || m_Operation == nullptr)
        return;
    // An empty body is a failure of its own: FinishData is not called, and GetCompletionResult
    // then answers kWebErrorReceivedNoData.
    if (GetReceivedBytes() == 0)
    {
        m_State.store(kStateFailed);
        LogBundleHandlerError(core::string("Asset Bundle download is complete, but no data have been received"));
        return;
    }
    if (m_Operation->FinishData())
    {
        m_State.store(kStateDataComplete);
        return;
    }
    LogBundleHandlerError(Format("Error while downloading Asset Bundle: %s", m_Operation->GetErrorMessage().c_str()));
    m_State.store(kStateFailed);
}

void DownloadHandlerAssetBundle::OnAbort()
{
    const int32_t state = m_State.load();
    // Only the state changes here; the operation stays for ReceiveData, CompleteContent or the
    // destructor to drop. A bundle already loaded is kept.
    if (state != kStateLoaded && state != kStateFailed)
        m_State.store(kStateFailed);
}

bool DownloadHandlerAssetBundle::IsDone() const
{
    const int32_t state = m_State.load();
    if (state == kStateFailed || state == kStateDataComplete || state == kStateLoaded)
        return true;
    return m_Operation != nullptr && m_Operation->IsDone();
}

DorodWebRequestError DownloadHandlerAssetBundle::GetCompletionResult() const
{
    // An abort before the first byte also ends here as "no data". A failure after some bytes
    // answers kWebErrorOK and shows in the state instead.
    return (m_State.load() == kStateFailed && GetReceivedBytes() == 0) ? kWebErrorReceivedNoData : kWebErrorOK;
}

float DownloadHandlerAssetBundle::GetProgress() const
{
    // Failed counts as finished, which also covers the time after the operation was dropped.
    if (m_State.load() == kStateFailed)
        return 1.0f;
    return m_Operation != nullptr ? m_Operation->GetProgress() : 0.0f;
}

AssetBundle* DownloadHandlerAssetBundle::GetAssetBundle()
{
    // Outside the data-complete state this answers the earlier bundle, or null if none was loaded,
    // so repeated calls integrate only once.
    if (m_State.load() != kStateDataComplete || m_Operation == nullptr)
        return m_Bundle;
    m_Operation->IntegrateNow();
    m_Bundle = ObjectCast<AssetBundle>(ResolveInstanceID(m_Operation->GetBundleInstanceID()));
    if (m_Bundle == nullptr)
    {
        m_State.store(kStateFailed);
        LogBundleHandlerError(Format("Error while getting Asset Bundle: %s", m_Operation->GetErrorMessage().c_str()));
        return nullptr;
    }
    m_State.store(kStateLoaded);
    return m_Bundle;
}
