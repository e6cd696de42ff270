/*
 * Measures the web request module against memcpy, an unordered_map and libcurl, going from a
 * single buffer up to a full HTTP transfer. One benchmark feeds a download handler chunk by chunk,
 * one validates and stores headers, and one fetches a body through the request manager from a
 * loopback server it starts itself. The two that move data check the received byte count. main
 * starts the job system before the web request module and tears them down in the reverse order.
 */
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/DorodWebRequest/DorodWebRequest.h"
#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Modules/DorodWebRequest/DownloadHandlerBuffer.h"
#include "Modules/DorodWebRequest/Internal/WebRequestAllocation.h"
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobSystem.h"

#include <curl/curl.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace
{
constexpr size_t kChunk = 16 * 1024;
// 1024 chunks of 16 KiB make a body of 16 MiB, or 16777216 bytes.
constexpr size_t kChunkCount = 1024;

void BM_WebBufferReceiveData(benchmark::State& state)
{
    std::vector<uint8_t> chunk(kChunk, 0x5A);
    // Reserved once, so that neither side pays for fresh pages in its rounds.
    std::vector<uint8_t> body(kChunk * kChunkCount);
    BenchmarkRatio::Run(
        state, kChunkCount,
        [&] {
            // Each round takes a new handler through its whole life: the total is announced before
            // the first chunk, as a Content-Length header would do, and the handler is released at
            // the end. That is why the size check has to sit inside the round.
            DownloadHandlerBuffer* buffer = WebRequestNew<DownloadHandlerBuffer>();
            buffer->ReceiveContentLength(kChunk * kChunkCount);
            for (size_t i = 0; i < kChunkCount; ++i)
                buffer->ReceiveData(chunk.data(), chunk.size());
            if (buffer->GetDataSize() != kChunk * kChunkCount)
                state.SkipWithError("the handler refused bytes");
            buffer->Release();
        },
        [&] {
            uint8_t* out = body.data();
            for (size_t i = 0; i < kChunkCount; ++i)
                std::memcpy(out + i * kChunk, chunk.data(), kChunk);
            benchmark::DoNotOptimize(body.data());
        });
}
BENCHMARK(BM_WebBufferReceiveData)->Unit(benchmark::kMicrosecond);

void BM_WebSetValidatedHeaders(benchmark::State& state)
{
    std::vector<core::string> names;
    std::vector<core::string> values;
    std::vector<std::string> plainNames;
    std::vector<std::string> plainValues;
    for (int i = 0; i < 20; ++i)
    {
        // All twenty names differ and both containers start each round empty, so each set is an
        // insertion and never a replacement. For i = 2 the pair is "X-Header-Number-2" and "value
        // 15838; q=0.5". Both string types are filled here to keep conversions out of the timing.
        const std::string name = "X-Header-Number-" + std::to_string(i);
        const std::string value = "value " + std::to_string(i * 7919) + "; q=0.5";
        names.emplace_back(name.c_str());
        values.emplace_back(value.c_str());
        plainNames.push_back(name);
        plainValues.push_back(value);
    }
    BenchmarkRatio::Run(
        state, 20,
        [&] {
            HeaderHelper headers;
            for (size_t i = 0; i < names.size(); ++i)
                headers.SetValidated(names[i], values[i], true);
            benchmark::DoNotOptimize(headers.Size());
        },
        [&] {
            std::unordered_map<std::string, std::string> headers;
            for (size_t i = 0; i < plainNames.size(); ++i)
                headers[plainNames[i]] = plainValues[i];
            benchmark::DoNotOptimize(headers.size());
        });
}
BENCHMARK(BM_WebSetValidatedHeaders);

// libcurl's write callback. It may be called many times for one body, with size * count bytes that
// have no terminating zero. Returning a different count would make libcurl abort the transfer.
size_t CurlAppend(char* bytes, size_t size, size_t count, void* userData)
{
    std::vector<uint8_t>* body = static_cast<std::vector<uint8_t>*>(userData);
    body->insert(body->end(), reinterpret_cast<uint8_t*>(bytes), reinterpret_cast<uint8_t*>(bytes) + size * count);
    return size * count;
}

// The same GET as one libcurl easy transfer into memory.
size_t CurlGet(const std::string& url)
{
    std::vector<uint8_t> body;
    // 65 MiB is a little more than the 64 MiB body, so the vector need not grow and copy while
    // curl writes.
    body.reserve(65u << 20);
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlAppend);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return body.size();
}

void BM_WebLoopbackGet64MiB(benchmark::State& state)
{
    // Declared before the server, whose handler refers to it, so that it is destroyed after the
    // server.
    const std::string body(64u << 20, 'b');
    LoopbackHttpServer server([&body](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(200, "OK", "", body));
    });
    const std::string url = server.Url("/big");
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            DorodWebRequest* request = GetDorodWebRequestManager().CreateRequest();
            request->SetUrl(core::string(url.c_str()));
            DownloadHandlerBuffer* buffer = WebRequestNew<DownloadHandlerBuffer>();
            request->SetDownloadHandler(buffer);
            buffer->Release();
            request->Begin();
            while (!request->IsDone())
            {
                // The waiting thread runs the queued main-thread callbacks itself. The sleep keeps
                // it from spinning and can add some 200 microseconds to a round, little beside a
                // 64 MiB transfer.
                GetBackgroundWorker()->RunMainThreadCallbacks();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            if (request->GetDownloadedBytes() != body.size())
                state.SkipWithError("the request did not receive the whole body");
            request->Release();
        },
        [&] { benchmark::DoNotOptimize(CurlGet(url)); });
}
// The iteration count is fixed, where the library would otherwise choose one from the measured
// time.
BENCHMARK(BM_WebLoopbackGet64MiB)->Unit(benchmark::kMillisecond)->Iterations(8);
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(
        argc, argv,
        [] {
            InitializeJobSystem(2);
            InitializeDorodWebRequestModule();
        },
        [] {
            CleanupDorodWebRequestModule();
            ShutdownJobSystem();
            DestroyJobSystem();
        });
}
