// The ordered header list of a request or a response, with the checks that
// guard what scripts and the analytics client may send and the reader of a
// response header block. Names compare ASCII letters without regard to case;
// a name keeps the spelling it was first set with.
#pragma once

#include "Modules/DorodWebRequest/DorodWebRequestError.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

struct HeaderPair
{
    core::string name;
    core::string value;
};

class HeaderHelper
{
public:
    HeaderHelper() : m_Headers(kMemWebRequest) {}

    // 32 for an empty or invalid name, 33 for an invalid value, 34 for a
    // name scripts may not set; else Set and 0.
    DorodWebRequestError SetValidated(const core::string& name, const core::string& value, bool replace);
    // Appends the pair when the name is new; else replaces the value, or
    // joins ",<value>" to it without replace.
    void Set(const core::string& name, const core::string& value, bool replace);
    // The value of the named header, or null.
    const core::string* Find(const char* name) const;
    // Takes the named header out; whether it was there.
    bool Remove(const char* name);
    // Reads a response header block (see the README) into the list.
    void ParseHeaderBlock(const char* text, size_t length);

    size_t Size() const { return m_Headers.size(); }
    const HeaderPair& operator[](size_t index) const { return m_Headers[index]; }
    void Clear() { m_Headers.clear(); }

    static bool IsValidHeaderName(const core::string& name);
    static bool HeaderAllowsComments(const core::string& name);
    static bool IsValidHeaderValue(const core::string& value, bool allowComments);
    // True for the names scripts may not set (a list and two prefixes).
    static bool IsForbiddenHeaderName(const core::string& name);

private:
    dynamic_array<HeaderPair> m_Headers;
};
