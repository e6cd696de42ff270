// The result codes of a web request: 0 no error, 1 complete without a
// transfer, 2 to 38 failures with a text that scripts read as the request's
// error. Failures of a request are stored codes, never exceptions.
#pragma once

#include <cstdint>

enum DorodWebRequestError : int32_t
{
    kWebErrorOK = 0,
    kWebErrorOKCached = 1,
    kWebErrorUnknown = 2,
    kWebErrorSDKError = 3,
    kWebErrorUnsupportedProtocol = 4,
    kWebErrorMalformattedUrl = 5,
    kWebErrorCannotResolveProxy = 6,
    kWebErrorCannotResolveHost = 7,
    kWebErrorCannotConnectToHost = 8,
    kWebErrorAccessDenied = 9,
    kWebErrorGenericHttpError = 10,
    kWebErrorWriteError = 11,
    kWebErrorReadError = 12,
    kWebErrorOutOfMemory = 13,
    kWebErrorTimeout = 14,
    kWebErrorHTTPPostError = 15,
    kWebErrorSSLCannotConnect = 16,
    kWebErrorAborted = 17,
    kWebErrorTooManyRedirects = 18,
    kWebErrorReceivedNoData = 19,
    kWebErrorSSLNotSupported = 20,
    kWebErrorFailedToSendData = 21,
    kWebErrorFailedToReceiveData = 22,
    kWebErrorSSLCertificateError = 23,
    kWebErrorSSLCipherNotAvailable = 24,
    kWebErrorSSLCACertError = 25,
    kWebErrorUnrecognizedContentEncoding = 26,
    kWebErrorLoginFailed = 27,
    kWebErrorSSLShutdownFailed = 28,
    kWebErrorRedirectLimitInvalid = 29,
    kWebErrorInvalidRedirect = 30,
    kWebErrorCannotModifyRequest = 31,
    kWebErrorHeaderNameContainsInvalidCharacters = 32,
    kWebErrorHeaderValueContainsInvalidCharacters = 33,
    kWebErrorCannotOverrideSystemHeaders = 34,
    kWebErrorAlreadySent = 35,
    kWebErrorInvalidMethod = 36,
    kWebErrorNotImplemented = 37,
    kWebErrorNoInternetConnection = 38
};

// The text of codes 2 to 38; null for any other code.
const char* GetDorodWebRequestErrorString(int32_t error);

// The result code of a platform URL-loading error code.
DorodWebRequestError MapNSURLErrorCode(int32_t code);
