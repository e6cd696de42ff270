// One ICMP echo to an address, run as an engine job: the caller and the
// manager's queue hold references; the job stores the time in ms (-1 while
// pending or after a receive error) and sets done under the lock.
#pragma once

#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class PingTime
{
public:
    static constexpr size_t kPacketSize = 64;
    static constexpr int kReceiveBufferSize = 61440;

    // One reference, the caller's.
    explicit PingTime(const std::string& ip);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys the record.
    void Release();

    int GetTime() const;
    bool IsDone() const;
    std::string GetIP() const;

    // The job: pings the address and releases the job's reference (the one
    // the queue handed over). Any thread.
    static void Job(void* userData);
    // The echo request: type 8 (IPv4, with its checksum) or 128 (IPv6), the
    // identifier and sequence 0, bytes 8 to 62 'X', byte 63 zero.
    static void BuildEchoRequest(uint8_t (&packet)[kPacketSize], bool ipv6);
    // The Internet checksum of the bytes read as big-endian 16-bit words.
    static uint16_t Checksum(const uint8_t* bytes, size_t size);

private:
    ~PingTime() = default;
    void Run();

    int m_Time;
    int m_Done;
    std::string m_IP;
    std::atomic<int> m_RefCount;
    mutable Mutex m_Mutex;
};
