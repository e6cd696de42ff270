// An incremental reader of one HTTP/1.1 response as a peer sends it: the
// status line, the header fields, then the body delimited by its length, by
// chunked transfer coding or by the end of the connection. The bytes come from
// the network and are not trusted: every line, header block and chunk-size
// line has a bound, every number is checked for overflow, and any breach
// stops the reader with an error instead of reading or allocating further.
//
// Used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class HttpResponseParser
{
public:
    enum State
    {
        kStateHeaders,
        kStateBody,
        kStateDone,
        kStateError
    };

    // The whole status line and header block may hold at most this many bytes.
    static constexpr size_t kMaxHeaderBytes = 65536;
    // One chunk-size line (size and extensions) may hold at most this many.
    static constexpr size_t kMaxChunkLineBytes = 1024;

    // The receiver of what the reader finds. OnBody's bytes point into the
    // caller's buffer and are valid during the call only.
    class Sink
    {
    public:
        virtual ~Sink() = default;
        // Called once the final (non-1xx) response's headers are complete.
        virtual void OnHeaders(const HttpResponseParser& parser) = 0;
        virtual void OnBody(const uint8_t* bytes, size_t length) = 0;
    };

    // noBody: the request was HEAD, so the response carries no body whatever
    // its headers say.
    explicit HttpResponseParser(Sink& sink, bool noBody = false) : m_Sink(sink), m_NoBody(noBody) {}

    // Reads the next bytes. Returns the state after them; once Done or Error
    // further bytes are ignored.
    State Feed(const uint8_t* bytes, size_t length);
    // The peer closed the connection: a body delimited by the close ends here
    // (Done); any other unfinished response is an error ("truncated").
    State FeedEnd();

    State GetState() const { return m_State; }
    const char* GetError() const { return m_Error; }

    int GetStatus() const { return m_Status; }
    const std::string& GetReason() const { return m_Reason; }
    // Header fields in the order received, names as sent, values without the
    // surrounding blanks.
    const std::vector<std::pair<std::string, std::string>>& GetHeaders() const { return m_Headers; }
    // The first value of the named header (ASCII case ignored), or null.
    const std::string* FindHeader(const char* name) const;
    // The announced body length; -1 when none is known (chunked, to the close).
    int64_t GetContentLength() const { return m_ContentLength; }

private:
    enum BodyMode
    {
        kBodyNone,
        kBodyLength,
        kBodyChunked,
        kBodyToClose
    };
    enum ChunkState
    {
        kChunkSize,
        kChunkData,
        kChunkDataEnd,
        kChunkTrailer
    };

    State Fail(const char* error);
    bool ParseHeaderBlock();
    bool ParseStatusLine(const std::string& line);
    bool DecideBody();
    size_t FeedBody(const uint8_t* bytes, size_t length);
    size_t FeedChunked(const uint8_t* bytes, size_t length);

    Sink& m_Sink;
    bool m_NoBody;
    State m_State = kStateHeaders;
    const char* m_Error = "";
    std::string m_HeaderBytes;
    int m_Status = 0;
    std::string m_Reason;
    std::vector<std::pair<std::string, std::string>> m_Headers;
    int64_t m_ContentLength = -1;
    BodyMode m_BodyMode = kBodyNone;
    uint64_t m_BodyLeft = 0;
    ChunkState m_ChunkState = kChunkSize;
    std::string m_ChunkLine;
};
