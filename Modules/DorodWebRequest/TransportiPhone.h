// HTTP exchanges through the shell's web connection, one at a time, with
// redirects always handed back to the request. The connection's callbacks
// (on a thread of the web queue) write the response record under
// the request's response lock; the result and the aborted flag are atomics,
// since Abort comes from the main thread.
#pragma once

#include "Modules/DorodWebRequest/DorodWebRequestTransport.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>

class DorodWWWConnectionDelegate;

class TransportiPhone : public DorodWebRequestTransport
{
public:
    TransportiPhone();
    ~TransportiPhone() override;

    void Abort() override;
    void Cleanup() override;
    void Finalize() override;
    DorodWebRequestError Prepare() override { return static_cast<DorodWebRequestError>(m_Result.load()); }
    DorodWebRequestError Perform(const TransportRequest& request) override;
    DorodWebRequestError GetResult() override;
    int64_t GetResponseCode() const override;

    // The connection's reports (user data: the transport).
    static void ReportResponseError(void* userData, int64_t status, const char* statusText);
    static void ReportResponse(void* userData, int64_t status, uint64_t expectedLength, const char* headerBlock);
    static void ReportReceivedData(void* userData, const void* bytes, size_t length, uint64_t expectedLength);
    static void ReportFailed(void* userData, int32_t errorCode, const char* description);
    static void ReportFinished(void* userData);
    static void ReportSentData(void* userData, uint64_t totalWritten, uint64_t totalExpected);

private:
    // True (after aborting with 14) once the exchange has run past its timeout.
    bool CheckTimeout();
    void StoreStatus(int64_t status);

    UploadHandler* m_UploadHandler = nullptr;
    std::atomic<DownloadHandler*> m_DownloadHandler{nullptr};
    StatusHelper* m_Response = nullptr;
    Mutex* m_ResponseLock = nullptr;
    // Guards the connection pointer between Perform, Abort and Cleanup.
    mutable Mutex m_ConnectionLock;
    DorodWWWConnectionDelegate* m_Connection = nullptr;
    std::atomic<bool> m_Aborted{false};
    std::atomic<int32_t> m_Result{kWebErrorOK};
    double m_StartTime = 0.0;
    double m_TimeoutSeconds = 0.0;
};
