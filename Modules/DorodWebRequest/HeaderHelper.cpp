/*
 * Keeps a list of headers in which each name occurs once, and checks what callers may add.
 * SetValidated runs the name, value and forbidden-name checks and then calls Set. ParseHeaderBlock
 * calls Set directly, so received headers pass none of these checks. Set, Find and Remove share
 * one case-insensitive comparison.
 */
#include "Modules/DorodWebRequest/HeaderHelper.h"

#include "Runtime/Utilities/StringUtilities.h"

#include <cstring>

namespace
{
const char* const kSystemHeaderNames[] = {
    "Accept-Charset", "Access-Control-Request-Headers", "Access-Control-Request-Method", "Connection",
    "Content-Length", "Date",     "DNT",     "Expect",  "Host",   "Keep-Alive",
    "Origin",         "Referer",  "TE",      "Trailer", "Transfer-Encoding", "Upgrade",
    "Via",            "X-Dorod-Version",
};
static_assert(sizeof(kSystemHeaderNames) / sizeof(kSystemHeaderNames[0]) == 18, "18 system headers");

// Used only to skip what precedes the first header; it includes line ends, so leading empty lines
// go too.
bool HeaderIsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

namespace
{
// The bytes a header name may hold: 0x21..0x7E less the 17 separators.
struct HeaderNameTable
{
    bool allowed[256] = {};
    HeaderNameTable()
    {
        // The loop starts above 0, which matters because strchr would find the terminating zero of
        // the separator string. Bytes outside the range stay false.
        for (int c = 0x21; c <= 0x7E; ++c)
            allowed[c] = std::strchr("()<>[]{}@,;:\\\"/?=", c) == nullptr;
    }
};
const HeaderNameTable kHeaderNameTable;

// Names equal without regard to ASCII case; the lengths first, since most
// names of a list differ in length or share a long prefix.
bool HeaderNamesEqual(const core::string& a, const char* b, size_t bLength)
{
    return a.size() == bLength && StrNICmp(a.c_str(), b, bLength) == 0;
}
} // namespace

bool HeaderHelper::IsValidHeaderName(const core::string& name)
{
    // The cast keeps bytes from 0x80 up from becoming negative indexes. An empty name passes here,
    // so SetValidated tests for it separately.
    for (size_t i = 0; i < name.size(); ++i)
        if (!kHeaderNameTable.allowed[static_cast<unsigned char>(name[i])])
            return false;
    return true;
}

bool HeaderHelper::HeaderAllowsComments(const core::string& name)
{
    // For these three names a "(" outside quotes makes the value invalid; for all others it opens
    // a comment.
    return StrICmp(name.c_str(), "Accept-Encoding") != 0 && StrICmp(name.c_str(), "Accept-Language") != 0 &&
           StrICmp(name.c_str(), "From") != 0;
}

// Scans once, tracking whether it is inside quotes and how deep the parentheses nest. Both must be
// closed at the end: "a (b (c))" passes with comments allowed, while "a (b" ends at depth 1 and
// fails.
bool HeaderHelper::IsValidHeaderValue(const core::string& value, bool allowComments)
{
    bool inQuote = false;
    int depth = 0;
    const size_t size = value.size();
    for (size_t i = 0; i < size; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '"')
        {
            inQuote = !inQuote;
            continue;
        }
        if (c == '\\')
        {
            // A backslash is accepted only inside quotes and needs a following character, which is
            // skipped unchecked, so an escaped quote does not end the quoted part.
            if (!inQuote || i + 1 >= size)
                return false;
            ++i;
            continue;
        }
        if (c == '\r')
        {
            // Only a folded line: CR LF and then a tab or blank.
            if (i + 2 >= size || value[i + 1] != '\n' || (value[i + 2] != '\t' && value[i + 2] != ' '))
                return false;
            i += 2;
            continue;
        }
        if (!inQuote && c == '(')
        {
            if (!allowComments)
                return false;
            ++depth;
            continue;
        }
        if (!inQuote && c == ')')
        {
            // A ")" without an open "(" fails at once; otherwise ")(" would balance out to 0.
            if (--depth < 0)
                return false;
            continue;
        }
        // Applies inside quotes and comments as well. A lone line feed or a tab fails here, since
        // only the folded-line case above steps over them.
        if (c < 0x20 || c >= 0x7F)
            return false;
    }
    return depth == 0 && !inQuote;
}

bool HeaderHelper::IsForbiddenHeaderName(const core::string& name)
{
    // The prefixes block whole families of names, while the list below needs a full match:
    // "Sec-Test" and "Host" are refused, "Hostname" is not.
    if (BeginsWithCaseInsensitive(name.c_str(), "sec-") || BeginsWithCaseInsensitive(name.c_str(), "proxy-"))
        return true;
    for (const char* system : kSystemHeaderNames)
        if (StrICmp(name.c_str(), system) == 0)
            return true;
    return false;
}

DorodWebRequestError HeaderHelper::SetValidated(const core::string& name, const core::string& value, bool replace)
{
    // The order decides which error is reported: a bad value for "Host" answers the value error,
    // not the system-header one.
    if (name.empty() || !IsValidHeaderName(name))
        return kWebErrorHeaderNameContainsInvalidCharacters;
    if (!IsValidHeaderValue(value, HeaderAllowsComments(name)))
        return kWebErrorHeaderValueContainsInvalidCharacters;
    if (IsForbiddenHeaderName(name))
        return kWebErrorCannotOverrideSystemHeaders;
    Set(name, value, replace);
    return kWebErrorOK;
}

void HeaderHelper::Set(const core::string& name, const core::string& value, bool replace)
{
    for (HeaderPair& pair : m_Headers)
    {
        if (!HeaderNamesEqual(pair.name, name.c_str(), name.size()))
            continue;
        if (replace)
        {
            pair.value = value;
        }
        else
        {
            // Setting "a" and then "b" without replace leaves "a,b" in one entry.
            pair.value += ",";
            pair.value += value;
        }
        return;
    }
    if (m_Headers.capacity() == 0)
        m_Headers.reserve(8);
    HeaderPair& pair = m_Headers.emplace_back();
    pair.name = core::string(name.c_str(), name.size(), kMemWebRequest);
    pair.value = core::string(value.c_str(), value.size(), kMemWebRequest);
}

const core::string* HeaderHelper::Find(const char* name) const
{
    const size_t length = std::strlen(name);
    for (const HeaderPair& pair : m_Headers)
        if (HeaderNamesEqual(pair.name, name, length))
            return &pair.value;
    return nullptr;
}

bool HeaderHelper::Remove(const char* name)
{
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < m_Headers.size(); ++i)
    {
        if (HeaderNamesEqual(m_Headers[i].name, name, length))
        {
            m_Headers.erase(m_Headers.begin() + i);
            return true;
        }
    }
    return false;
}

void HeaderHelper::ParseHeaderBlock(const char* text, size_t length)
{
    if (text == nullptr)
        return;
    size_t position = 0;
    while (position < length && HeaderIsBlank(text[position]))
        ++position;
    while (position < length)
    {
        size_t end = position;
        while (end < length && text[end] != '\r' && text[end] != '\n')
            ++end;
        const char* colon = static_cast<const char*>(std::memchr(text + position, ':', end - position));
        if (colon != nullptr)
        {
            const size_t colonAt = static_cast<size_t>(colon - text);
            core::string name(text + position, colonAt - position, kMemWebRequest);
            size_t valueStart = colonAt + 1;
            while (valueStart < end && (text[valueStart] == ' ' || text[valueStart] == '\t'))
                ++valueStart;
            core::string value(text + valueStart, end - valueStart, kMemWebRequest);
            Set(name, value, value.empty());
        }
        position = end;
        while (position < length && (text[position] == '\r' || text[position] == '\n'))
            ++position;
    }
}
