/*
 * Serves a local file as if it were a web response: opening it yields status 200 or 404, then the
 * content goes to the download handler piece by piece. All of it runs inside Perform on the
 * calling thread; another thread can stop it through the aborted flag, which is read on entry and
 * after each successful read.
 */
#include "Modules/DorodWebRequest/TransportVFS.h"

#include "Modules/DorodWebRequest/DownloadHandler.h"
#include "Modules/DorodWebRequest/ResponseHelper.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/StringUtilities.h"

namespace
{
void VFSStoreStatus(const TransportRequest& request, int64_t status)
{
    if (request.response == nullptr)
        return;
    if (request.responseLock != nullptr)
    {
        ScopedMutexLock lock(*request.responseLock);
        request.response->SetStatusCode(status);
        return;
    }
    request.response->SetStatusCode(status);
}
} // namespace

DorodWebRequestError TransportVFS::Perform(const TransportRequest& request)
{
    if (m_Aborted.load())
        return kWebErrorAborted;
    if (request.method != kWebRequestMethodGet)
        return kWebErrorInvalidMethod;
    const char* path = request.url.c_str();
    if (BeginsWithCaseInsensitive(path, "file://"))
        path += 7;
    FileEntryData entry(path);
    FileAccessor file;
    if (!entry.IsBound() || !file.Open(entry, kFilePermissionRead) || !file.IsOpen())
    {
        m_StatusCode.store(404);
        VFSStoreStatus(request, 404);
        return kWebErrorGenericHttpError;
    }
    m_StatusCode.store(200);
    VFSStoreStatus(request, 200);
    uint64_t remaining = file.Size();
    DownloadHandler* download = request.downloadHandler;
    if (download != nullptr)
        download->ReceiveContentLength(remaining);
    uint8_t buffer[kReadChunk];
    while (remaining != 0)
    {
        uint64_t count = 0;
        // A failed or empty read leaves remaining above 0, which the return below turns into a
        // read error.
        if (!file.Read(kReadChunk, buffer, count) || count == 0)
            break;
        if (m_Aborted.load())
        {
            file.Close();
            return kWebErrorAborted;
        }
        if (download != nullptr && download->ReceiveData(buffer, static_cast<size_t>(count)) < count)
            m_Aborted.store(true);
        // The test keeps the unsigned count from wrapping. Of 40000 bytes, a full first piece
        // leaves 7232.
        remaining = count < remaining ? remaining - count : 0;
    }
    file.Close();
    return remaining == 0 ? kWebErrorOK : kWebErrorReadError;
}
