/*
 * Measures one ICMP echo round trip on a job thread and publishes the result for other threads to
 * poll. Job calls Run, which copies the address under the mutex, resolves it, connects a datagram
 * ICMP socket, sends the packet from BuildEchoRequest and waits for one reply. The mutex is not
 * held during the network calls, so the getters never wait for a slow host. The reference Job
 * drops at the end keeps the object alive while Run uses it.
 */
#include "Runtime/Network/PingTime.h"

#include "Runtime/Utilities/Log.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void LogPingError(const char* text)
{
    LogString(text, __FILE__, __LINE__, kLogModeError);
}

void CloseSocket(int fd)
{
    if (close(fd) != 0)
        std::fprintf(stderr, "Ping: Error closing socket\n");
}
} // namespace

PingTime::PingTime(const std::string& ip)
    : m_Time(-1)
    , m_Done(0)
    , m_IP(ip)
    , m_RefCount(1)
{
}

void PingTime::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The acquire-release order makes the other holders' writes visible to the thread that
    // deletes.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

int PingTime::GetTime() const
{
    ScopedMutexLock lock(m_Mutex);
    return m_Time;
}

bool PingTime::IsDone() const
{
    ScopedMutexLock lock(m_Mutex);
    return m_Done != 0;
}

std::string PingTime::GetIP() const
{
    ScopedMutexLock lock(m_Mutex);
    return m_IP;
}

uint16_t PingTime::Checksum(const uint8_t* bytes, size_t size)
{
    uint32_t sum = 0;
    // Testing i + 1 keeps an odd last byte out of the loop and avoids wrapping when size is 0,
    // which yields 0xFFFF.
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += (uint32_t(bytes[i]) << 8) | bytes[i + 1];
    if (size % 2 != 0)
        sum += uint32_t(bytes[size - 1]) << 8;
    // Folding can carry again, hence the loop: 0x1FFFF becomes 0x10000, then 1.
    while ((sum >> 16) != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum & 0xFFFF);
}

void PingTime::BuildEchoRequest(uint8_t (&packet)[kPacketSize], bool ipv6)
{
    std::memset(packet, 0, sizeof(packet));
    packet[0] = ipv6 ? 128 : 8;
    std::memset(packet + 8, 'X', kPacketSize - 9);
    if (!ipv6)
    {
        // Bytes 2 and 3 must still be zero here, since the sum covers them. The words add up to
        // 0x9B148, which folds to 0xB151 and inverts to 0x4EAE, stored as 0x4E, 0xAE. For IPv6 the
        // kernel fills in the checksum, which also covers the addresses.
        uint16_t checksum = Checksum(packet, kPacketSize);
        packet[2] = static_cast<uint8_t>(checksum >> 8);
        packet[3] = static_cast<uint8_t>(checksum);
    }
}

void PingTime::Job(void* userData)
{
    PingTime* ping = static_cast<PingTime*>(userData);
    ping->Run();
    // Must come last: this may delete the object.
    ping->Release();
}

void PingTime::Run()
{
    std::string ip;
    {
        ScopedMutexLock lock(m_Mutex);
        m_Time = -1;
        m_Done = 0;
        ip = m_IP;
    }
    if (ip.empty())
    {
        LogPingError("No IP present in PingTime structure.");
        return;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_CANONNAME;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(ip.c_str(), nullptr, &hints, &result) != 0 || result == nullptr)
    {
        LogPingError("Incorrectly formatted IP address.");
        return;
    }
    const bool ipv6 = result->ai_family == AF_INET6;
    // The cast is valid only after the family test. Only the first resolved address is considered.
    if (ipv6 && IN6_IS_ADDR_V4MAPPED(&reinterpret_cast<sockaddr_in6*>(result->ai_addr)->sin6_addr))
    {
        LogPingError("Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses.");
        freeaddrinfo(result);
        return;
    }
    const int protocol = ipv6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
    int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, protocol);
    if (fd < 0)
    {
        LogPingError("Cannot open socket");
        freeaddrinfo(result);
        return;
    }
    int bufferSize = kReceiveBufferSize;
    // Limits the wait in recv to one second.
    timeval timeout = {1, 0};
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize)) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        LogPingError("Ping: Error setting socket options");
        CloseSocket(fd);
        freeaddrinfo(result);
        return;
    }
    if (connect(fd, result->ai_addr, result->ai_addrlen) != 0)
    {
        std::fprintf(stderr, "Ping: Error during connect\n");
        freeaddrinfo(result);
        CloseSocket(fd);
        ScopedMutexLock lock(m_Mutex);
        m_Done = 1;
        return;
    }
    // connect reads the address from this list, so it can't be freed earlier.
    freeaddrinfo(result);

    uint8_t packet[kPacketSize];
    BuildEchoRequest(packet, ipv6);
    const int64_t start = NowMs();
    if (send(fd, packet, kPacketSize, 0) != static_cast<ssize_t>(kPacketSize))
    {
        std::fprintf(stderr, "Ping: Error sending ICMP packet\n");
        CloseSocket(fd);
        return;
    }
    uint8_t reply[kPacketSize];
    ssize_t received = recv(fd, reply, sizeof(reply), 0);
    int time = -1;
    // A timeout also lands here: time stays -1, yet the ping is marked done below.
    if (received < 0)
        std::fprintf(stderr, "Ping: Error receiving ICMP packet response. Possibly a timeout.\n");
    else if (received == 0)
    {
        // Not done, as a failure before sending: callers time out.
        std::fprintf(stderr, "Ping: Nothing to receive\n");
        CloseSocket(fd);
        return;
    }
    else
        time = static_cast<int>(NowMs() - start);
    CloseSocket(fd);
    // Both fields change under one lock, so a caller that sees done set then reads the final time.
    ScopedMutexLock lock(m_Mutex);
    m_Time = time;
    m_Done = 1;
}
