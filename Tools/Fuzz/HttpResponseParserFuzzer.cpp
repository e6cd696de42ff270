// Fuzzes the HTTP response reader: the input, split into reads at points the
// first byte picks, as a peer would send it. The reader must never hand on
// more body bytes than came in, nor grow its buffers past its bounds, and a
// response it calls complete must stay complete.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/WebConnection/HttpResponseParser.h"

namespace
{
struct FuzzHttpSink : HttpResponseParser::Sink
{
    size_t bodyBytes = 0;
    int headerCalls = 0;
    void OnHeaders(const HttpResponseParser&) override { ++headerCalls; }
    void OnBody(const uint8_t*, size_t length) override { bodyBytes += length; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    if (size == 0)
        return 0;
    const size_t step = 1 + data[0] % 17;
    const bool head = (data[0] & 0x80) != 0;
    ++data;
    --size;
    FuzzHttpSink sink;
    HttpResponseParser parser(sink, head);
    for (size_t at = 0; at < size; at += step)
    {
        const size_t length = size - at < step ? size - at : step;
        parser.Feed(data + at, length);
    }
    const HttpResponseParser::State before = parser.GetState();
    const HttpResponseParser::State after = parser.FeedEnd();
    DOROD_FUZZ_CHECK(sink.bodyBytes <= size);
    DOROD_FUZZ_CHECK(sink.headerCalls <= 1);
    DOROD_FUZZ_CHECK(before != HttpResponseParser::kStateDone || after == HttpResponseParser::kStateDone);
    DOROD_FUZZ_CHECK(after == HttpResponseParser::kStateDone || after == HttpResponseParser::kStateError);
    if (sink.headerCalls == 1)
        DOROD_FUZZ_CHECK(parser.GetStatus() >= 200 && parser.GetStatus() <= 999);
    return 0;
}
