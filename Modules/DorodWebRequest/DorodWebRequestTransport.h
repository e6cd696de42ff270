// A transport performs the exchanges of one web request: TransportiPhone
// over the shell's web connection for HTTP, TransportVFS for "file://" URLs.
// Both answer an exchange before Perform returns.
#pragma once

#include "Modules/DorodWebRequest/DorodWebRequestError.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

class DownloadHandler;
class HeaderHelper;
class Mutex;
class StatusHelper;
class UploadHandler;

enum DorodWebRequestMethod : int32_t
{
    kWebRequestMethodGet = 0,
    kWebRequestMethodPost = 1,
    kWebRequestMethodPut = 2,
    kWebRequestMethodHead = 3,
    kWebRequestMethodCustom = 4
};

// One exchange, filled by the request's send step.
struct TransportRequest
{
    core::string url;
    uint64_t timeoutMs = 0;
    int32_t method = kWebRequestMethodGet;
    core::string customMethod;
    const HeaderHelper* headers = nullptr;
    // Null when the body does not go along.
    UploadHandler* uploadHandler = nullptr;
    DownloadHandler* downloadHandler = nullptr;
    // The record this exchange fills, and the lock under which its status
    // and headers are written (other threads read them under it).
    StatusHelper* response = nullptr;
    Mutex* responseLock = nullptr;
};

class DorodWebRequestTransport
{
public:
    virtual ~DorodWebRequestTransport() = default;
    virtual void Abort() = 0;
    virtual void Cleanup() = 0;
    virtual void Finalize() = 0;
    virtual DorodWebRequestError Prepare() = 0;
    virtual DorodWebRequestError Perform(const TransportRequest& request) = 0;
    virtual DorodWebRequestError GetResult() = 0;
    virtual int64_t GetResponseCode() const = 0;
    virtual bool IsComplete() const { return true; }
};
