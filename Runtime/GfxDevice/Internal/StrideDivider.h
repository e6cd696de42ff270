// Quotient and remainder of 32-bit byte counts by a vertex stride without a
// divide instruction: a multiplication by the stride's reciprocal, kept in
// 64 bits (2^64 / stride, rounded up). Exact for every 32-bit numerator and
// stride. The dynamic vertex buffer keeps the one of the last stride it saw,
// since most chunks of a frame share a stride.
#pragma once

#include <cstdint>

class StrideDivider
{
public:
    // A divider of 1 until Set.
    StrideDivider() = default;
    explicit StrideDivider(uint32_t divisor) { Set(divisor); }

    // divisor is at least 1.
    void Set(uint32_t divisor)
    {
        m_Divisor = divisor;
        // 2^64 itself does not fit: a divisor of 1 takes the early exits.
        m_Reciprocal = divisor > 1 ? ~uint64_t(0) / divisor + 1 : 0;
    }
    uint32_t GetDivisor() const { return m_Divisor; }

    uint32_t Quotient(uint32_t value) const
    {
        if (m_Divisor <= 1)
            return value;
        return static_cast<uint32_t>((static_cast<unsigned __int128>(m_Reciprocal) * value) >> 64);
    }
    uint32_t Remainder(uint32_t value) const
    {
        if (m_Divisor <= 1)
            return 0;
        const uint64_t fraction = m_Reciprocal * value;
        return static_cast<uint32_t>((static_cast<unsigned __int128>(fraction) * m_Divisor) >> 64);
    }

private:
    uint32_t m_Divisor = 1;
    uint64_t m_Reciprocal = 0;
};
