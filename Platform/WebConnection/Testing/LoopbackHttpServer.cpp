/*
 * Accepts one connection at a time on a background thread, reads a request from it, records it and
 * runs the handler on that same thread. Reads and stalls wait in slices of a few milliseconds and
 * look at m_Stopping between them, which lets the destructor end the thread without waiting for a
 * silent peer. m_Requests is shared with the caller's thread under m_Lock; the listener and port
 * are set before the thread starts and stay unchanged while it runs.
 */
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
bool LoopbackEqualsNoCase(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    // tolower takes only unsigned char values or EOF, and a plain char above 0x7F may be negative,
    // hence the casts.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

const std::string* LoopbackHttpRequest::Find(const char* name) const
{
    for (const auto& header : headers)
        if (LoopbackEqualsNoCase(header.first, name))
            return &header.second;
    return nullptr;
}

bool LoopbackHttpWriter::Write(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        if (m_Stopping.load())
            return false;
        // send may take only part of the bytes, so done advances by what was accepted.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the test process.
        const ssize_t sent = send(m_Fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

bool LoopbackHttpWriter::Stall(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (m_Stopping.load())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : m_Handler(std::move(handler))
{
    m_Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    if (m_Listener < 0 || bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_Listener, 16) != 0)
        std::abort();
    socklen_t size = sizeof(address);
    getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_Port = ntohs(address.sin_port);
    // Started last, because Serve uses the listener at once.
    m_Thread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The flag must come before the join, or Serve would not leave its loop; the listener is
    // closed only once no thread polls it.
    m_Stopping.store(true);
    m_Thread.join();
    close(m_Listener);
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::vector<LoopbackHttpRequest> LoopbackHttpServer::Requests()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Requests;
}

std::string LoopbackHttpServer::Response(int status, const std::string& reason, const std::string& headers,
                                         const std::string& body)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

void LoopbackHttpServer::Serve()
{
    while (!m_Stopping.load())
    {
        // accept4 would block without looking at m_Stopping, so it is called only when poll
        // reports a waiting connection.
        pollfd entry = {m_Listener, POLLIN, 0};
        if (poll(&entry, 1, 5) <= 0)
            continue;
        const int fd = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ServeOne(fd);
        shutdown(fd, SHUT_RDWR);
        close(fd);
    }
}

void LoopbackHttpServer::ServeOne(int fd)
{
    std::string data;
    size_t headerEnd = std::string::npos;
    char buffer[16384];
    // One deadline covers the headers and the body together; it is not renewed by each read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto readMore = [&]() {
        while (!m_Stopping.load() && std::chrono::steady_clock::now() < deadline)
        {
            pollfd entry = {fd, POLLIN, 0};
            if (poll(&entry, 1, 5) <= 0)
                continue;
            const ssize_t received = recv(fd, buffer, sizeof(buffer), 0);
            if (received <= 0)
                return false;
            data.append(buffer, static_cast<size_t>(received));
            return true;
        }
        return false;
    };
    // The whole of data is searched again after each read, since the blank line may be split
    // between two reads.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
        if (!readMore())
            return;
    LoopbackHttpRequest request;
    size_t lineEnd = data.find("\r\n");
    const std::string line = data.substr(0, lineEnd);
    const size_t firstBlank = line.find(' ');
    // For "GET /a HTTP/1.1" the blanks are at 3 and 6, so the target starts at 4 and has 6 - 3 - 1
    // = 2 characters, "/a".
    const size_t secondBlank = line.find(' ', firstBlank + 1);
    request.method = line.substr(0, firstBlank);
    request.target = line.substr(firstBlank + 1, secondBlank - firstBlank - 1);
    size_t position = lineEnd + 2;
    // headerEnd is where the last header line ends. A request without headers starts with position
    // at headerEnd + 2 and skips the loop.
    while (position < headerEnd)
    {
        lineEnd = data.find("\r\n", position);
        const std::string header = data.substr(position, lineEnd - position);
        const size_t colon = header.find(':');
        if (colon != std::string::npos)
        {
            size_t valueStart = colon + 1;
            while (valueStart < header.size() && header[valueStart] == ' ')
                ++valueStart;
            request.headers.emplace_back(header.substr(0, colon), header.substr(valueStart));
        }
        position = lineEnd + 2;
    }
    size_t bodyLength = 0;
    if (const std::string* length = request.Find("Content-Length"))
        bodyLength = std::strtoull(length->c_str(), nullptr, 10);
    // Part of the body may have arrived with the headers. If the peer closes or the deadline
    // passes first, the handler still runs, with the shorter body.
    while (data.size() < headerEnd + 4 + bodyLength)
        if (!readMore())
            break;
    request.body = data.substr(headerEnd + 4, bodyLength);
    {
        // Recorded before the handler runs, so a test can see the request while its handler is
        // still stalling.
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Requests.push_back(request);
    }
    LoopbackHttpWriter writer(fd, m_Stopping);
    m_Handler(request, writer);
}
