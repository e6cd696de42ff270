// A small HTTP/1.1 server on 127.0.0.1 at a port the system picks, for tests:
// each connection's request (line, headers, a body of its Content-Length) is
// read on the server's thread and handed to the test's handler, which writes
// whatever bytes it likes (well-formed or not) and may stall; the connection
// closes when the handler returns. Requests are recorded in arrival order.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct LoopbackHttpRequest
{
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first value of the named header (ASCII case ignored), or null.
    const std::string* Find(const char* name) const;
};

class LoopbackHttpWriter
{
public:
    explicit LoopbackHttpWriter(int fd, const std::atomic<bool>& stopping) : m_Fd(fd), m_Stopping(stopping) {}
    // False once the peer has gone or the server is stopping.
    bool Write(const std::string& bytes);
    // Sleeps up to seconds, returning early (false) when the server stops.
    bool Stall(double seconds);

private:
    int m_Fd;
    const std::atomic<bool>& m_Stopping;
};

class LoopbackHttpServer
{
public:
    typedef std::function<void(const LoopbackHttpRequest&, LoopbackHttpWriter&)> Handler;

    explicit LoopbackHttpServer(Handler handler);
    // Stops accepting, wakes a stalled handler and joins the thread.
    ~LoopbackHttpServer();

    int Port() const { return m_Port; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string Url(const std::string& path) const;
    std::vector<LoopbackHttpRequest> Requests();

    // A complete response with the status line, the extra header lines
    // (each ended by "\r\n") and a body with its Content-Length.
    static std::string Response(int status, const std::string& reason, const std::string& headers,
                                const std::string& body);

private:
    void Serve();
    void ServeOne(int fd);

    Handler m_Handler;
    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    std::mutex m_Lock;
    std::vector<LoopbackHttpRequest> m_Requests;
    std::thread m_Thread;
};
