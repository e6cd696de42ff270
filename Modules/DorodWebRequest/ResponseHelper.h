// The responses of a request, one record per exchange: its status code and
// its headers. The last record is the current response.
#pragma once

#include "Modules/DorodWebRequest/HeaderHelper.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class StatusHelper
{
public:
    virtual ~StatusHelper() = default;
    virtual int64_t GetStatusCode() const { return m_StatusCode; }
    virtual void SetStatusCode(int64_t status) { m_StatusCode = status; }
    virtual bool IsHttpError() const { return m_StatusCode >= 400; }
    virtual bool IsFinal() const { return !IsRedirect() && m_StatusCode != 100 && m_StatusCode != 101; }
    virtual bool IsRedirect() const { return IsRedirectStatus(m_StatusCode); }

    // 300..308 except 304 (not modified) and 306 (unused).
    static bool IsRedirectStatus(int64_t status) { return status >= 300 && status <= 308 && status != 304 && status != 306; }

    HeaderHelper& GetHeaders() { return m_Headers; }
    const HeaderHelper& GetHeaders() const { return m_Headers; }

private:
    int64_t m_StatusCode = 0;
    HeaderHelper m_Headers;
};

class ResponseHelper
{
public:
    ResponseHelper() : m_Responses(kMemWebRequest) {}
    ~ResponseHelper();
    ResponseHelper(const ResponseHelper&) = delete;
    ResponseHelper& operator=(const ResponseHelper&) = delete;

    // A fresh record at the end; it stays where it is while later ones are
    // added.
    StatusHelper* Append();
    // The current response, or null before any.
    StatusHelper* Last() { return m_Responses.empty() ? nullptr : m_Responses.back(); }
    const StatusHelper* Last() const { return m_Responses.empty() ? nullptr : m_Responses.back(); }
    size_t Size() const { return m_Responses.size(); }
    // The first response (before any redirect), or null before any.
    const StatusHelper* First() const { return m_Responses.empty() ? nullptr : m_Responses[0]; }

private:
    dynamic_array<StatusHelper*> m_Responses;
};
