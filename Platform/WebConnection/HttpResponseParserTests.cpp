/*
 * Feeds a chunked response, preceded by a 100 Continue, to the parser in two reads, once for each
 * possible cut, and expects the same status, header count and body every time.
 */
#include "Platform/WebConnection/HttpResponseParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// Every split of a response into two reads gives what the whole gives.
TEST(HttpResponseParserTest, SplitReadsGiveTheSameResponse)
{
    // Body pieces are appended, so the result does not depend on how many OnBody calls deliver
    // them.
    struct Collect : HttpResponseParser::Sink
    {
        std::string body;
        int headers = 0;
        void OnHeaders(const HttpResponseParser&) override { ++headers; }
        void OnBody(const uint8_t* bytes, size_t length) override { body.append(reinterpret_cast<const char*>(bytes), length); }
    };
    const std::string response = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                 "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n";
    // Both ends are included: at split 0 the first read is empty, at response.size() the second
    // one is.
    for (size_t split = 0; split <= response.size(); ++split)
    {
        Collect sink;
        HttpResponseParser parser(sink);
        parser.Feed(reinterpret_cast<const uint8_t*>(response.data()), split);
        parser.Feed(reinterpret_cast<const uint8_t*>(response.data()) + split, response.size() - split);
        EXPECT_EQ(parser.GetState(), HttpResponseParser::kStateDone) << split;
        EXPECT_EQ(parser.GetStatus(), 200);
        EXPECT_EQ(sink.headers, 1);
        EXPECT_EQ(sink.body, "abcde") << split;
    }
}
