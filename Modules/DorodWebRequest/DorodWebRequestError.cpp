#include "Modules/DorodWebRequest/DorodWebRequestError.h"

namespace
{
const char* const kWebRequestErrorTexts[] = {
    "Unknown Error",
    "Backend Initialization Error",
    "Unsupported Protocol",
    "Malformed URL",
    "Cannot resolve proxy",
    "Cannot resolve destination host",
    "Cannot connect to destination host",
    "Access denied",
    "Generic/unknown HTTP error",
    "Unable to write data",
    "Unable to read data",
    "Out of memory",
    "Request timeout",
    "Error during HTTP POST transmission",
    "Unable to complete SSL connection",
    "Request aborted",
    "Redirect limit exceeded",
    "Received no data in response",
    "Destination host does not support SSL",
    "Failed to transmit data",
    "Failed to receive data",
    "Destination host has an erroneous SSL certificate",
    "Unable to load SSL Cipher for verification",
    "SSL CA certificate error",
    "Unrecognized content-encoding",
    "Login failed",
    "SSL shutdown failed",
    "Redirect limit is invalid",
    "Encountered invalid redirect (missing Location header?)",
    "Cannot modify request at this time",
    "Header name contains invalid characters",
    "Header value contains invalid characters",
    "Cannot override system-specified headers",
    "Request already transmitted",
    "Invalid HTTP Method",
    "Not implemented",
    "No Internet Connection",
};
static_assert(sizeof(kWebRequestErrorTexts) / sizeof(kWebRequestErrorTexts[0]) == 37, "codes 2 to 38");
} // namespace

const char* GetDorodWebRequestErrorString(int32_t error)
{
    if (error < 2 || error > 38)
        return nullptr;
    return kWebRequestErrorTexts[error - 2];
}

DorodWebRequestError MapNSURLErrorCode(int32_t code)
{
    if (code >= -1206 && code <= -1201)
        return kWebErrorSSLCertificateError;
    switch (code)
    {
    case -1016:
    case -1015:
        return kWebErrorUnrecognizedContentEncoding;
    case -1010:
        return kWebErrorInvalidRedirect;
    case -1009:
        return kWebErrorNoInternetConnection;
    case -1007:
        return kWebErrorTooManyRedirects;
    case -1004:
        return kWebErrorCannotConnectToHost;
    case -1003:
        return kWebErrorCannotResolveHost;
    case -1001:
        return kWebErrorTimeout;
    case -999:
        return kWebErrorAborted;
    case -1200:
        return kWebErrorSSLCannotConnect;
    case -1102:
        return kWebErrorReadError;
    case -3003:
        return kWebErrorWriteError;
    case -72007:
        return kWebErrorTimeout;
    case 300:
        return kWebErrorSSLNotSupported;
    case 303:
        return kWebErrorHeaderNameContainsInvalidCharacters;
    case 305:
        return kWebErrorMalformattedUrl;
    case 306:
        return kWebErrorCannotResolveProxy;
    case 122:
        return kWebErrorLoginFailed;
    default:
        return kWebErrorUnknown;
    }
}
