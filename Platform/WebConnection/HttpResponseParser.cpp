#include "Platform/WebConnection/HttpResponseParser.h"

#include <cstring>

namespace
{
char HttpLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool HttpEqualsNoCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (HttpLowerAscii(a[i]) != HttpLowerAscii(b[i]))
            return false;
    return true;
}

bool HttpIsTokenChar(unsigned char c)
{
    if (c <= 0x20 || c >= 0x7F)
        return false;
    return std::strchr("()<>@,;:\\\"/[]?={}", c) == nullptr;
}

std::string HttpTrim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

// Decimal digits only, at most INT64_MAX; false for anything else.
bool HttpParseLength(const std::string& text, int64_t& out)
{
    if (text.empty())
        return false;
    uint64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (static_cast<uint64_t>(INT64_MAX) - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    out = static_cast<int64_t>(value);
    return true;
}
} // namespace

const std::string* HttpResponseParser::FindHeader(const char* name) const
{
    for (const auto& header : m_Headers)
        if (HttpEqualsNoCase(header.first, name))
            return &header.second;
    return nullptr;
}

HttpResponseParser::State HttpResponseParser::Fail(const char* error)
{
    m_State = kStateError;
    m_Error = error;
    return m_State;
}

HttpResponseParser::State HttpResponseParser::Feed(const uint8_t* bytes, size_t length)
{
    while (length != 0 && (m_State == kStateHeaders || m_State == kStateBody))
    {
        if (m_State == kStateBody)
        {
            const size_t used = FeedBody(bytes, length);
            bytes += used;
            length -= used;
            continue;
        }
        // Headers: take bytes up to the blank line that ends the block.
        const size_t before = m_HeaderBytes.size();
        const size_t room = kMaxHeaderBytes - before;
        const size_t take = length < room ? length : room;
        m_HeaderBytes.append(reinterpret_cast<const char*>(bytes), take);
        size_t end = std::string::npos;
        size_t endLength = 0;
        // Search from a little before the new bytes so that a terminator split
        // across two reads is found.
        const size_t from = before > 3 ? before - 3 : 0;
        for (size_t i = from; i < m_HeaderBytes.size(); ++i)
        {
            if (m_HeaderBytes[i] != '\n')
                continue;
            if (i + 1 < m_HeaderBytes.size() && m_HeaderBytes[i + 1] == '\n')
            {
                end = i;
                endLength = 2;
                break;
            }
            if (i + 2 < m_HeaderBytes.size() && m_HeaderBytes[i + 1] == '\r' && m_HeaderBytes[i + 2] == '\n')
            {
                end = i;
                endLength = 3;
                break;
            }
        }
        if (end == std::string::npos)
        {
            if (m_HeaderBytes.size() >= kMaxHeaderBytes)
                return Fail("response header block too large");
            bytes += take;
            length -= take;
            continue;
        }
        const size_t blockEnd = end + endLength;
        const size_t usedNow = blockEnd - before;
        bytes += usedNow;
        length -= usedNow;
        m_HeaderBytes.resize(end);
        if (!ParseHeaderBlock())
            return m_State;
        m_HeaderBytes.clear();
        if (m_Status >= 100 && m_Status < 200)
        {
            // An interim response: the final one follows.
            m_Headers.clear();
            m_Reason.clear();
            m_Status = 0;
            continue;
        }
        if (!DecideBody())
            return m_State;
        m_Sink.OnHeaders(*this);
        m_State = m_BodyMode == kBodyNone ? kStateDone : kStateBody;
    }
    return m_State;
}

HttpResponseParser::State HttpResponseParser::FeedEnd()
{
    if (m_State == kStateHeaders)
        return Fail("connection closed before the response headers");
    if (m_State == kStateBody)
    {
        if (m_BodyMode == kBodyToClose)
            m_State = kStateDone;
        else
            return Fail("connection closed before the end of the body");
    }
    return m_State;
}

bool HttpResponseParser::ParseStatusLine(const std::string& line)
{
    // HTTP/1.x SP 3DIGIT [SP reason]
    if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || line[7] < '0' || line[7] > '9' || line[8] != ' ')
        return false;
    for (size_t i = 9; i < 12; ++i)
        if (line[i] < '0' || line[i] > '9')
            return false;
    if (line.size() > 12 && line[12] != ' ')
        return false;
    m_Status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    if (m_Status < 100)
        return false;
    m_Reason = line.size() > 13 ? line.substr(13) : std::string();
    for (unsigned char c : m_Reason)
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return false;
    return true;
}

bool HttpResponseParser::ParseHeaderBlock()
{
    size_t position = 0;
    bool first = true;
    while (position <= m_HeaderBytes.size())
    {
        size_t newline = m_HeaderBytes.find('\n', position);
        if (newline == std::string::npos)
            newline = m_HeaderBytes.size();
        std::string line = m_HeaderBytes.substr(position, newline - position);
        position = newline + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first)
        {
            first = false;
            if (!ParseStatusLine(line))
            {
                Fail("malformed status line");
                return false;
            }
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0)
        {
            // Folded continuation lines and lines without a name are refused.
            Fail("malformed header line");
            return false;
        }
        for (size_t i = 0; i < colon; ++i)
        {
            if (!HttpIsTokenChar(static_cast<unsigned char>(line[i])))
            {
                Fail("malformed header name");
                return false;
            }
        }
        for (size_t i = colon + 1; i < line.size(); ++i)
        {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            if ((c < 0x20 && c != '\t') || c == 0x7F)
            {
                Fail("control character in a header value");
                return false;
            }
        }
        m_Headers.emplace_back(line.substr(0, colon), HttpTrim(line.substr(colon + 1)));
    }
    return true;
}

bool HttpResponseParser::DecideBody()
{
    m_ContentLength = -1;
    if (m_Status == 101)
    {
        Fail("unexpected protocol switch");
        return false;
    }
    const bool bodiless = m_NoBody || m_Status == 204 || m_Status == 304;
    bool chunked = false;
    bool haveLength = false;
    int64_t length = 0;
    for (const auto& header : m_Headers)
    {
        if (HttpEqualsNoCase(header.first, "Transfer-Encoding"))
        {
            if (!HttpEqualsNoCase(header.second, "chunked"))
            {
                Fail("unsupported transfer coding");
                return false;
            }
            chunked = true;
        }
        else if (HttpEqualsNoCase(header.first, "Content-Length"))
        {
            // A list of equal values counts as one; anything else is refused.
            size_t start = 0;
            const std::string& value = header.second;
            while (start <= value.size())
            {
                size_t comma = value.find(',', start);
                if (comma == std::string::npos)
                    comma = value.size();
                int64_t one = 0;
                if (!HttpParseLength(HttpTrim(value.substr(start, comma - start)), one) ||
                    (haveLength && one != length))
                {
                    Fail("invalid Content-Length");
                    return false;
                }
                haveLength = true;
                length = one;
                start = comma + 1;
            }
        }
    }
    if (bodiless)
    {
        m_BodyMode = kBodyNone;
        if (haveLength && !chunked)
            m_ContentLength = length;
        return true;
    }
    if (chunked)
    {
        m_BodyMode = kBodyChunked;
        m_ChunkState = kChunkSize;
        m_ChunkLine.clear();
        return true;
    }
    if (haveLength)
    {
        m_ContentLength = length;
        m_BodyLeft = static_cast<uint64_t>(length);
        m_BodyMode = length == 0 ? kBodyNone : kBodyLength;
        return true;
    }
    m_BodyMode = kBodyToClose;
    return true;
}

size_t HttpResponseParser::FeedBody(const uint8_t* bytes, size_t length)
{
    switch (m_BodyMode)
    {
    case kBodyLength:
    {
        const size_t take = m_BodyLeft < length ? static_cast<size_t>(m_BodyLeft) : length;
        m_Sink.OnBody(bytes, take);
        m_BodyLeft -= take;
        if (m_BodyLeft == 0)
            m_State = kStateDone;
        return take;
    }
    case kBodyChunked:
        return FeedChunked(bytes, length);
    case kBodyToClose:
        m_Sink.OnBody(bytes, length);
        return length;
    case kBodyNone:
        break;
    }
    m_State = kStateDone;
    return length;
}

size_t HttpResponseParser::FeedChunked(const uint8_t* bytes, size_t length)
{
    size_t used = 0;
    while (used < length && m_State == kStateBody)
    {
        if (m_ChunkState == kChunkData)
        {
            const size_t left = length - used;
            const size_t take = m_BodyLeft < left ? static_cast<size_t>(m_BodyLeft) : left;
            m_Sink.OnBody(bytes + used, take);
            used += take;
            m_BodyLeft -= take;
            if (m_BodyLeft == 0)
                m_ChunkState = kChunkDataEnd;
            continue;
        }
        const char c = static_cast<char>(bytes[used++]);
        if (m_ChunkState == kChunkDataEnd)
        {
            if (c == '\r' && m_ChunkLine.empty())
            {
                m_ChunkLine.push_back(c);
                continue;
            }
            if (c != '\n')
            {
                Fail("malformed chunk end");
                return used;
            }
            m_ChunkLine.clear();
            m_ChunkState = kChunkSize;
            continue;
        }
        if (c != '\n')
        {
            const size_t limit = m_ChunkState == kChunkTrailer ? kMaxHeaderBytes : kMaxChunkLineBytes;
            if (m_ChunkLine.size() >= limit)
            {
                Fail("chunk line too long");
                return used;
            }
            m_ChunkLine.push_back(c);
            continue;
        }
        if (!m_ChunkLine.empty() && m_ChunkLine.back() == '\r')
            m_ChunkLine.pop_back();
        if (m_ChunkState == kChunkTrailer)
        {
            // Trailer fields are read and dropped; a blank line ends the body.
            const bool blank = m_ChunkLine.empty();
            m_ChunkLine.clear();
            if (blank)
                m_State = kStateDone;
            continue;
        }
        // A chunk-size line: hex digits, then optional extensions.
        uint64_t size = 0;
        size_t i = 0;
        for (; i < m_ChunkLine.size(); ++i)
        {
            const char d = m_ChunkLine[i];
            int value = -1;
            if (d >= '0' && d <= '9')
                value = d - '0';
            else if (d >= 'a' && d <= 'f')
                value = d - 'a' + 10;
            else if (d >= 'A' && d <= 'F')
                value = d - 'A' + 10;
            if (value < 0)
                break;
            if (size > (UINT64_MAX >> 4) >> 4)
            {
                Fail("chunk size too large");
                return used;
            }
            size = size * 16 + static_cast<uint64_t>(value);
        }
        if (i == 0)
        {
            Fail("malformed chunk size");
            return used;
        }
        while (i < m_ChunkLine.size() && (m_ChunkLine[i] == ' ' || m_ChunkLine[i] == '\t'))
            ++i;
        if (i < m_ChunkLine.size() && m_ChunkLine[i] != ';')
        {
            Fail("malformed chunk size");
            return used;
        }
        m_ChunkLine.clear();
        if (size == 0)
        {
            m_ChunkState = kChunkTrailer;
        }
        else
        {
            m_BodyLeft = size;
            m_ChunkState = kChunkData;
        }
    }
    return used;
}
