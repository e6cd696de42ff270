#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/DorodWebRequest/DorodWebRequest.h"
#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Modules/DorodWebRequest/DownloadHandlerBuffer.h"
#include "Modules/DorodWebRequest/Internal/WebRequestAllocation.h"
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobSystem.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace
{
constexpr size_t kChunk = 16 * 1024;
constexpr size_t kChunkCount = 1024;

void BM_WebBufferReceiveData(benchmark::State& state)
{
    std::vector<uint8_t> chunk(kChunk, 0x5A);
    // Reserved once, so that neither side pays for fresh pages in its rounds.
    std::vector<uint8_t> body(kChunk * kChunkCount);
    BenchmarkRatio::Run(
        state, kChunkCount,
        [&] {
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

// The whole response read from a blocking socket into a vector, no parsing.
size_t BareSocketGet(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        close(fd);
        return 0;
    }
    const std::string request = "GET /big HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::vector<uint8_t> body;
    body.reserve(65 << 20);
    uint8_t buffer[65536];
    for (;;)
    {
        const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        body.insert(body.end(), buffer, buffer + got);
    }
    close(fd);
    return body.size();
}

void BM_WebLoopbackGet64MiB(benchmark::State& state)
{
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
                GetBackgroundWorker()->RunMainThreadCallbacks();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            benchmark::DoNotOptimize(request->GetDownloadedBytes());
            request->Release();
        },
        [&] { benchmark::DoNotOptimize(BareSocketGet(server.Port())); });
}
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
