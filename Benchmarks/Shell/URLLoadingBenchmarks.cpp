#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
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
            delegate.body.reserve(65u << 20);
            URLRequest request;
            request.url = url;
            std::shared_ptr<URLConnection> connection = URLConnection::Create(request, &delegate, &queue);
            connection->Start();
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
            curl_easy_perform(curl);
            curl_easy_cleanup(curl);
            if (body.size() != payload.size())
                state.SkipWithError("libcurl did not receive the whole body");
        });
}
BENCHMARK(BM_URLConnectionGet64MiB)->Unit(benchmark::kMillisecond)->Iterations(8);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
