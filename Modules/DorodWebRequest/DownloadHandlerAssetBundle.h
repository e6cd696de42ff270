// A download handler that streams the body into a cached asset-bundle load:
// the cache is tried first (a cached bundle needs no transfer), the bytes
// are fed to the load as they arrive, and the bundle is loaded on the thread
// that first fetches it. States: 0 new, 1 downloading, 2 data complete (or
// cached) and ready to load, 3 loaded, -1 failed.
#pragma once

#include "Modules/DorodWebRequest/DownloadHandler.h"
#include "Runtime/Utilities/Hash128.h"

#include <atomic>

class AssetBundle;
class AssetBundleLoadFromCacheAsyncOperation;

class DownloadHandlerAssetBundle : public DownloadHandler
{
public:
    enum State : int32_t
    {
        kStateNew = 0,
        kStateDownloading = 1,
        kStateDataComplete = 2,
        kStateLoaded = 3,
        kStateFailed = -1
    };

    DownloadHandlerAssetBundle(const core::string& url, const core::string& name, const Hash128& hash, uint32_t crc);
    ~DownloadHandlerAssetBundle() override;

    DorodWebRequestError OnBegin() override;
    size_t ReceiveData(const void* bytes, size_t length) override;
    void ReceiveContentLength(uint64_t) override {}
    void CompleteContent() override;
    const uint8_t* GetData() const override { return nullptr; }
    size_t GetCapacity() const override { return GetDataSize(); }
    size_t GetDataSize() const override { return static_cast<size_t>(GetReceivedBytes()); }
    float GetProgress() const override;
    void OnAbort() override;
    bool IsDone() const override;
    DorodWebRequestError GetCompletionResult() const override;

    // Loads the bundle in state 2 (on the calling thread, the main thread
    // for scripts); answers the bundle loaded before, or null.
    AssetBundle* GetAssetBundle();
    State GetState() const { return static_cast<State>(m_State.load()); }

private:
    // Cancels and releases the load operation, once.
    void DropOperation();

    AssetBundleLoadFromCacheAsyncOperation* m_Operation = nullptr;
    AssetBundle* m_Bundle = nullptr;
    std::atomic<int32_t> m_State{kStateNew};
};
