// Reads a local file for a "file://" URL (GET only) into the download
// handler in 32768-byte pieces on the calling thread.
#pragma once

#include "Modules/DorodWebRequest/DorodWebRequestTransport.h"

#include <atomic>

class TransportVFS : public DorodWebRequestTransport
{
public:
    static constexpr size_t kReadChunk = 32768;

    void Abort() override { m_Aborted.store(true); }
    void Cleanup() override {}
    void Finalize() override {}
    DorodWebRequestError Prepare() override { return m_Aborted.load() ? kWebErrorAborted : kWebErrorOK; }
    // 17 aborted, 36 for a method other than GET, 10 (status 404) for a file
    // that cannot be opened, 12 when the file ends before its size.
    DorodWebRequestError Perform(const TransportRequest& request) override;
    DorodWebRequestError GetResult() override { return kWebErrorOK; }
    int64_t GetResponseCode() const override { return m_StatusCode.load(); }

private:
    std::atomic<bool> m_Aborted{false};
    std::atomic<int64_t> m_StatusCode{0};
};
