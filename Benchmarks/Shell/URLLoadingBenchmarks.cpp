/*
 * Times a 64 MiB GET from an in-process loopback server through two engine layers, URLConnection
 * on an operation queue and the shell's WWW connection functions, each against a bare libcurl easy
 * transfer of the same URL. Both sides of a pair append the body to a fresh vector reserved before
 * the transfer, so the difference lies in the layers above the socket rather than in buffer
 * growth. Each transfer must have ended before its body's size is compared with the payload, and a
 * mismatch marks the benchmark as failed.
 */
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Classes/Dorod/WWWConnection.h"
#include "Platform/URLLoading/OperationQueue.h"
#include "Platform/URLLoading/URLLoading.h"
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"

#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Appends every chunk into a reserved buffer, as the baseline does.
class CollectingDelegate : public URLConnectionDelegate
{
public:
    std::vector<uint8_t> body;
    void DidReceiveData(URLConnection&, const uint8_t* bytes, size_t size) override
    {
        body.insert(body.end(), bytes, bytes + size);
    }
};

// libcurl takes the return value as the number of bytes consumed; anything other than size * count
// would abort the transfer with a write error.
size_t UrlLoadingBenchCurlAppend(char* bytes, size_t size, size_t count, void* userData)
{
    std::vector<uint8_t>* body = static_cast<std::vector<uint8_t>*>(userData);
    body->insert(body->end(), reinterpret_cast<uint8_t*>(bytes), reinterpret_cast<uint8_t*>(bytes) + size * count);
    return size * count;
}

// A 64 MiB GET from the loopback server through a connection on an operation
// queue (its header parsing, callbacks and the wait for the end) beside one
// bare libcurl easy transfer into memory.
void BM_URLConnectionGet64MiB(benchmark::State& state)
{
    // The server's handler holds this string by reference, so it is declared first and outlives
    // the server.
    const std::string payload(64u << 20, 'b');
    LoopbackHttpServer server([&payload](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(200, "OK", "", payload));
    });
    const std::string url = server.Url("/big");
    OperationQueue queue("bench.WebOperationQueue", 4);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            CollectingDelegate delegate;
            // 65 MiB is 68,157,440 bytes and the payload 67,108,864, so the appends never
            // reallocate inside the timed part.
            delegate.body.reserve(65u << 20);
            URLRequest request;
            request.url = url;
            std::shared_ptr<URLConnection> connection = URLConnection::Create(request, &delegate, &queue);
            connection->Start();
            // The delegate is a local passed by address, so the transfer has to finish before its
            // body is read and before it leaves scope.
            connection->WaitUntilDone();
            if (delegate.body.size() != payload.size())
                state.SkipWithError("the connection did not receive the whole body");
        },
        [&] {
            std::vector<uint8_t> body;
            body.reserve(65u << 20);
            CURL* curl = curl_easy_init();
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &UrlLoadingBenchCurlAppend);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            // Blocks until the transfer ends, so no wait is needed here; a failed transfer shows
            // up as a short body in the check below.
            curl_easy_perform(curl);
            // Cleaning up the handle also closes its connection, so every baseline run connects
            // anew.
            curl_easy_cleanup(curl);
            if (body.size() != payload.size())
                state.SkipWithError("libcurl did not receive the whole body");
        });
}
BENCHMARK(BM_URLConnectionGet64MiB)->Unit(benchmark::kMillisecond)->Iterations(8);

// The engine transport's side of the same GET: the shell's connection
// delegate made, started and waited for through the plain functions, its
// reports appending the body into a reserved buffer, beside the same bare
// libcurl transfer.
void UrlLoadingBenchReportData(void* userData, const void* bytes, size_t size, uint64_t)
{
    std::vector<uint8_t>* body = static_cast<std::vector<uint8_t>*>(userData);
    body->insert(body->end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
}

void BM_WWWConnectionGet64MiB(benchmark::State& state)
{
    const std::string payload(64u << 20, 'b');
    LoopbackHttpServer server([&payload](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(200, "OK", "", payload));
    });
    const std::string url = server.Url("/big");
    // Captureless lambdas convert to plain function pointers; they ignore their reports, leaving
    // the data callback as the one that does work.
    static const DorodWWWReportCallbacks reports = {
        [](void*, int64_t, const char*) {}, [](void*, int64_t, uint64_t, const char*) {}, &UrlLoadingBenchReportData,
        [](void*, int32_t, const char*) {}, [](void*) {}, [](void*, uint64_t, uint64_t) {}};
    DorodSetWWWReportCallbacks(&reports);
    SetURLLoadingNoticeHandler([](const std::string&) {}); // the plain-http notice, once a request
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            std::vector<uint8_t> body;
            body.reserve(65u << 20);
            DorodWWWHeaderDictionary* headers = DorodCreateHeaderDictionary(1);
            DorodSetHeaderValue(headers, "Accept", "*/*");
            // The body's address is the user data that UrlLoadingBenchReportData casts back to a
            // vector.
            DorodWWWConnectionDelegate* delegate = DorodCreateWWWConnectionDelegate(&body, "GET", headers, url.c_str());
            DorodStartWWWConnection(delegate, nullptr, 0, true, UINT64_MAX);
            // Comes before the size check, which relies on no report still appending to the body
            // once this returns.
            DorodDestroyWWWConnection(delegate);
            if (body.size() != payload.size())
                state.SkipWithError("the connection did not receive the whole body");
        },
        [&] {
            std::vector<uint8_t> body;
            body.reserve(65u << 20);
            CURL* curl = curl_easy_init();
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &UrlLoadingBenchCurlAppend);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            curl_easy_perform(curl);
            curl_easy_cleanup(curl);
            if (body.size() != payload.size())
                state.SkipWithError("libcurl did not receive the whole body");
        });
    // Both hooks are process-wide settings, so they are cleared once the runs are over.
    DorodSetWWWReportCallbacks(nullptr);
    SetURLLoadingNoticeHandler(nullptr);
}
BENCHMARK(BM_WWWConnectionGet64MiB)->Unit(benchmark::kMillisecond)->Iterations(8);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
