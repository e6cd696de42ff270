/*
 * Runs HTTP exchanges one at a time through the platform's web connection. Perform stores the
 * request's handlers and response record, makes the connection, gathers the whole upload body and
 * starts the exchange. The static Report functions get the transport back as user data and pass
 * status, headers, data and progress on to the record and the handlers. Both sides write their
 * outcome to m_Result, which Perform returns at the end. m_ConnectionLock guards the connection
 * pointer, while the response record has the request's own lock, when one is given.
 */
#include "Modules/DorodWebRequest/TransportiPhone.h"

#include "Modules/DorodWebRequest/DownloadHandler.h"
#include "Modules/DorodWebRequest/HeaderHelper.h"
#include "Modules/DorodWebRequest/ResponseHelper.h"
#include "Modules/DorodWebRequest/UploadHandler.h"
#include "Classes/Dorod/WWWConnection.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <cstring>
#include <mutex>

namespace
{
std::once_flag g_TransportCallbacksOnce;

void InstallTransportCallbacks()
{
    // Static storage keeps the table valid after this function returns. The entries are
    // positional, so their order has to match the members of the struct.
    static const DorodWWWReportCallbacks callbacks = {
        &TransportiPhone::ReportResponseError, &TransportiPhone::ReportResponse, &TransportiPhone::ReportReceivedData,
        &TransportiPhone::ReportFailed,        &TransportiPhone::ReportFinished, &TransportiPhone::ReportSentData};
    DorodSetWWWReportCallbacks(&callbacks);
    SetURLLoadingLogHandler([](const std::string& line) {
        LogString(line.c_str(), __FILE__, __LINE__, kLogModeError | kLogModeDontExtractStacktrace);
    });
    SetURLLoadingNoticeHandler([](const std::string& line) {
        LogString(line.c_str(), __FILE__, __LINE__, kLogModeDontExtractStacktrace);
    });
}

const char* TransportMethodText(int32_t method, const core::string& custom)
{
    switch (method)
    {
    case kWebRequestMethodGet:
        return "GET";
    case kWebRequestMethodPost:
        return "POST";
    case kWebRequestMethodPut:
        return "PUT";
    case kWebRequestMethodHead:
        return "HEAD";
    // This text belongs to the request's string, so the pointer is good only while that string
    // lives unchanged; the other cases return literals.
    case kWebRequestMethodCustom:
        return custom.c_str();
    default:
        return "unknown";
    }
}
} // namespace

TransportiPhone::TransportiPhone()
{
    // The callbacks are process-wide, so the first transport installs them, and one constructed at
    // the same time on another thread waits until that is done.
    std::call_once(g_TransportCallbacksOnce, InstallTransportCallbacks);
}

TransportiPhone::~TransportiPhone()
{
    Cleanup();
}

void TransportiPhone::Abort()
{
    // Flag and result come before the cancel: the exchange may return as
    // soon as it sees the cancel, and Perform answers with the result. An
    // abort before the connection exists is kept for Perform to find.
    m_Aborted.store(true);
    m_Result.store(kWebErrorAborted);
    // The lock is held across the cancel because Cleanup needs it to take the pointer away; the
    // connection therefore cannot be destroyed in the middle of the call.
    ScopedMutexLock lock(m_ConnectionLock);
    if (m_Connection != nullptr)
        DorodCancelWWWConnection(m_Connection);
}

void TransportiPhone::Cleanup()
{
    // The pointer is taken out under the lock and destroyed after it is released. A second
    // Cleanup, such as the destructor's, finds null and does nothing, and an Abort during the
    // destruction neither waits nor sees the old connection.
    DorodWWWConnectionDelegate* connection = nullptr;
    {
        ScopedMutexLock lock(m_ConnectionLock);
        connection = m_Connection;
        m_Connection = nullptr;
    }
    if (connection != nullptr)
        DorodDestroyWWWConnection(connection);
}

void TransportiPhone::Finalize()
{
    ScopedMutexLock lock(m_ConnectionLock);
    if (m_Connection == nullptr)
        return;
    DorodWaitForWWWConnection(m_Connection);
    DorodCancelWWWConnection(m_Connection);
}

DorodWebRequestError TransportiPhone::GetResult()
{
    {
        ScopedMutexLock lock(m_ConnectionLock);
        if (m_Connection != nullptr)
            DorodWaitForWWWConnection(m_Connection);
    }
    // The HTTP status outranks the stored result: a 404 whose transfer went through is still an
    // error here.
    if (GetResponseCode() >= 400)
        return kWebErrorGenericHttpError;
    return static_cast<DorodWebRequestError>(m_Result.load());
}

int64_t TransportiPhone::GetResponseCode() const
{
    // -1 before Perform has set a response record; it counts neither as an HTTP error nor as a
    // redirect in the tests that use it.
    if (m_Response == nullptr)
        return -1;
    if (m_ResponseLock != nullptr)
    {
        ScopedMutexLock lock(*m_ResponseLock);
        return m_Response->GetStatusCode();
    }
    return m_Response->GetStatusCode();
}

void TransportiPhone::StoreStatus(int64_t status)
{
    if (m_Response == nullptr)
        return;
    if (m_ResponseLock != nullptr)
    {
        ScopedMutexLock lock(*m_ResponseLock);
        m_Response->SetStatusCode(status);
        return;
    }
    m_Response->SetStatusCode(status);
}

bool TransportiPhone::CheckTimeout()
{
    // A timeout of 0 means no limit. The limit keeps its fraction here, so 2500 ms expires after
    // 2.5 seconds, although the connection itself is given 3.
    if (m_TimeoutSeconds <= 0.0 || GetTimeSinceStartup() - m_StartTime < m_TimeoutSeconds)
        return false;
    // Abort stores the aborted result itself, so the timeout has to be written after it or the
    // caller would see a plain abort.
    Abort();
    m_Result.store(kWebErrorTimeout);
    return true;
}

DorodWebRequestError TransportiPhone::Perform(const TransportRequest& request)
{
    // Nothing in this class clears the flag, so a transport that was aborted refuses later
    // exchanges too.
    if (m_Aborted.load())
        return kWebErrorAborted;
    const char* method = TransportMethodText(request.method, request.customMethod);
    // The clock starts before the connection is made, so the time spent on headers and the upload
    // body counts towards the timeout.
    m_StartTime = GetTimeSinceStartup();
    m_TimeoutSeconds = static_cast<double>(request.timeoutMs) / 1000.0;

    // These pointers are borrowed, with no reference taken: the handlers, the record and its lock
    // must outlive the reports of this exchange.
    m_UploadHandler = request.uploadHandler;
    m_DownloadHandler.store(request.downloadHandler);
    m_ResponseLock = request.responseLock;
    m_Response = request.response;
    m_Result.store(kWebErrorOK);

    // Drops the connection of an earlier exchange on this transport before a new one takes its
    // place.
    Cleanup();
    // Local files are read by the engine's own file transport: a redirect
    // from a hostile server must not reach them through this one.
    {
        URL parsed;
        if (URL::Parse(std::string(request.url.c_str(), request.url.size()), parsed) && !parsed.IsHTTP())
        {
            const core::string message =
                Format("Web request failed: the HTTP transport does not load \"%s\" URLs", parsed.scheme.c_str());
            LogString(message.c_str(), __FILE__, __LINE__, kLogModeError | kLogModeDontExtractStacktrace);
            m_Result.store(kWebErrorUnknown);
            return kWebErrorUnknown;
        }
    }
    // Made only once the request goes out: the connection takes the
    // dictionary over (and frees it if it fails), the refusals above would
    // leak it.
    DorodWWWHeaderDictionary* headers = nullptr;
    // Without headers the dictionary stays null and the connection is made with that.
    if (request.headers != nullptr && request.headers->Size() != 0)
    {
        headers = DorodCreateHeaderDictionary(request.headers->Size());
        for (size_t i = 0; i < request.headers->Size(); ++i)
            DorodSetHeaderValue(headers, (*request.headers)[i].name.c_str(), (*request.headers)[i].value.c_str());
    }

    DorodWWWConnectionDelegate* connection =
        DorodCreateWWWConnectionDelegate(this, method, headers, request.url.c_str());
    if (connection == nullptr)
    {
        LogString("Web request failed: no web connection could be made", __FILE__, __LINE__,
                  kLogModeError | kLogModeDontExtractStacktrace);
        m_Result.store(kWebErrorUnknown);
        return kWebErrorUnknown;
    }
    {
        ScopedMutexLock lock(m_ConnectionLock);
        m_Connection = connection;
        // An abort that came while the connection was made finds it now.
        if (m_Aborted.load())
            DorodCancelWWWConnection(connection);
    }

    dynamic_array<uint8_t> body(kMemWebRequest);
    if (m_UploadHandler != nullptr)
    {
        // The whole body is collected in memory first, since the connection is started with one
        // pointer and one length.
        const size_t wanted = m_UploadHandler->GetRemaining();
        body.resize_uninitialized(wanted);
        size_t read = 0;
        // Asked at least once, so that a handler with nothing to give is
        // found out before anything is sent.
        do
        {
            // An element size of 1 makes the count a number of bytes. With 10 wanted and 4
            // delivered, the next call asks for 6 at offset 4.
            const size_t got = m_UploadHandler->ReadData(body.data() + read, 1, wanted - read);
            if (got == UploadHandler::kReadFailed)
            {
                m_Result.store(kWebErrorAborted);
                return kWebErrorAborted;
            }
            if (got == 0)
                break;
            // The clamp keeps read from passing wanted even if a handler answers more than it was
            // asked for; otherwise wanted - read would wrap.
            read += got < wanted - read ? got : wanted - read;
        } while (read < wanted);
        // A handler that ended early leaves a tail that was never written; it is cut off here so
        // that it is not sent.
        body.resize_uninitialized(read);
    }

    // 0 is no limit; a part of a second counts as a whole one.
    const uint64_t timeoutSeconds = request.timeoutMs == 0 ? UINT64_MAX : (request.timeoutMs + 999) / 1000;
    // The length is passed on as 32 bits; without this test a body of 4 GiB and 1 byte would go
    // out as 1 byte.
    if (body.size() > UINT32_MAX)
    {
        LogString("Web request failed: the upload body is larger than 4 GiB", __FILE__, __LINE__,
                  kLogModeError | kLogModeDontExtractStacktrace);
        m_Result.store(kWebErrorUnknown);
        return kWebErrorUnknown;
    }
    // The seconds were rounded up: 1500 ms gives 2499 / 1000 = 2, and 2000 ms gives 2 as well.
    DorodStartWWWConnection(connection, body.data(), static_cast<uint32_t>(body.size()), true, timeoutSeconds);
    // A cancelled exchange ends without a report: an abort that came after
    // the result was reset above must not come back as a success.
    if (m_Aborted.load() && m_Result.load() == kWebErrorOK)
        m_Result.store(kWebErrorAborted);
    return static_cast<DorodWebRequestError>(m_Result.load());
}

void TransportiPhone::ReportResponseError(void* userData, int64_t status, const char*)
{
    TransportiPhone* transport = static_cast<TransportiPhone*>(userData);
    transport->StoreStatus(status);
    transport->m_Result.store(kWebErrorGenericHttpError);
}

void TransportiPhone::ReportResponse(void* userData, int64_t status, uint64_t expectedLength, const char* headerBlock)
{
    TransportiPhone* transport = static_cast<TransportiPhone*>(userData);
    // Loaded once, so that the tests and calls below agree on one handler even if ReportFinished
    // clears the member meanwhile.
    DownloadHandler* download = transport->m_DownloadHandler.load();
    if (transport->m_Response != nullptr)
    {
        // Find answers with a pointer into the shared headers, so the value is copied under the
        // lock. The handler is then called with the lock released and cannot block those who read
        // the response.
        core::string contentType(kMemWebRequest);
        bool hasContentType = false;
        {
            Mutex* lock = transport->m_ResponseLock;
            if (lock != nullptr)
                lock->Lock();
            // Status and headers change under one lock, so a reader that takes it does not meet
            // the new status with the old headers.
            transport->m_Response->SetStatusCode(status);
            if (headerBlock != nullptr)
            {
                transport->m_Response->GetHeaders().ParseHeaderBlock(headerBlock, std::strlen(headerBlock));
                if (const core::string* type = transport->m_Response->GetHeaders().Find("Content-Type"))
                {
                    contentType = *type;
                    hasContentType = true;
                }
            }
            if (lock != nullptr)
                lock->Unlock();
        }
        if (headerBlock != nullptr && download != nullptr)
        {
            download->SetHeadersReceived();
            if (hasContentType)
                download->SetContentType(contentType);
        }
    }
    // A length of 0 is not passed on from here.
    if (expectedLength != 0 && download != nullptr)
        download->ReceiveContentLength(expectedLength);
}

void TransportiPhone::ReportReceivedData(void* userData, const void* bytes, size_t length, uint64_t expectedLength)
{
    TransportiPhone* transport = static_cast<TransportiPhone*>(userData);
    // The timeout is looked at whenever data arrives; once it has passed, this piece and later
    // ones are dropped.
    if (transport->m_Aborted.load() || transport->CheckTimeout())
        return;
    // The body of a redirect is dropped so that it does not mix with the body of the exchange that
    // follows: a 302 page is skipped, while a 200 goes through.
    if (StatusHelper::IsRedirectStatus(transport->GetResponseCode()))
        return;
    DownloadHandler* download = transport->m_DownloadHandler.load();
    if (download == nullptr)
        return;
    download->ReceiveContentLength(expectedLength);
    download->ReceiveData(bytes, length);
}

void TransportiPhone::ReportFailed(void* userData, int32_t errorCode, const char* description)
{
    TransportiPhone* transport = static_cast<TransportiPhone*>(userData);
    const DorodWebRequestError result = MapNSURLErrorCode(errorCode);
    transport->m_Result.store(result);
    // A null description is replaced by an empty text, because %s must not be given null.
    const core::string message = Format("Web request failed: %s (%d: %s)", description != nullptr ? description : "",
                                        errorCode, GetDorodWebRequestErrorString(result));
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError | kLogModeDontExtractStacktrace);
}

void TransportiPhone::ReportFinished(void* userData)
{
    // From here on, late data finds no handler and is dropped in ReportReceivedData.
    static_cast<TransportiPhone*>(userData)->m_DownloadHandler.store(nullptr);
}

void TransportiPhone::ReportSentData(void* userData, uint64_t totalWritten, uint64_t)
{
    TransportiPhone* transport = static_cast<TransportiPhone*>(userData);
    // Checked here as well, so that a slow upload can time out before any response data has come.
    if (transport->CheckTimeout())
        return;
    if (transport->m_UploadHandler != nullptr)
        transport->m_UploadHandler->OnBytesSent(totalWritten);
}
