/*
 * Runs values through one set of Serialize calls that either read or write, as fixed at
 * construction, and codes them as changes when a new state is given. Such a call takes the value's
 * old bytes from the previous state, moves bits through the stream and records the resulting
 * value, so the recorded buffer can serve as the previous state of a later packer. Both ends must
 * make the same calls in the same order, or the stream and both state cursors lose their place. A
 * failed read clears m_Ok but does not stop later calls, so IsOk must be checked before the values
 * are trusted.
 */
#include "Runtime/Network/StatePacker.h"

#include <cmath>
#include <cstring>

// A null previous forces its size to 0, whatever was passed, so reads of the old state give zeros
// and do not touch the pointer.
StatePacker::StatePacker(NetBitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous,
                         size_t previousSize, bool reading)
    : m_Stream(stream)
    , m_PreviousReadPos(0)
    , m_Previous(previous)
    , m_PreviousSize(previous != nullptr ? previousSize : 0)
    , m_NewState(newState)
    , m_NewWritePos(0)
    , m_Changed(false)
    , m_Reading(reading)
    , m_Ok(true)
{
    // The new state is written in place and cut to its length at the end.
    if (m_NewState != nullptr)
        m_NewState->resize(m_PreviousSize > 16 ? m_PreviousSize : 16);
}

StatePacker::~StatePacker()
{
    if (m_NewState != nullptr)
        m_NewState->resize(m_NewWritePos);
}

// Shared path for values compared bit for bit. T is copied with memcpy and compared with memcmp,
// so it must be trivially copyable and free of padding, or equal values could count as changed.
// The write and read callbacks handle the value alone; the change bit is dealt with here.
template<class T, class WriteFn, class ReadFn>
void StatePacker::SerializeExact(T& value, WriteFn write, ReadFn read)
{
    if (m_NewState == nullptr)
    {
        // The read comes before m_Ok in the condition, so the stream still advances after an
        // earlier failure.
        if (m_Reading)
            m_Ok = read(value) && m_Ok;
        else
        {
            write(value);
            m_Changed = true;
        }
        return;
    }
    T previous;
    // Needed even when a new value arrives, because it moves the cursor to the next value's old
    // bytes.
    ReadPrevious(&previous, sizeof(T));
    if (m_Reading)
    {
        bool sent = false;
        T read_value = previous;
        if (!m_Stream.ReadBit(sent))
            m_Ok = false;
        else if (sent && !read(read_value))
        {
            m_Ok = false;
            // A failed read may have altered read_value, so the old value is put back before it is
            // handed out and recorded.
            read_value = previous;
        }
        value = read_value;
        Record(&value, sizeof(T));
        return;
    }
    // For an int32_t with previous 7, a 7 costs one bit, while a 9 costs 1 + 32 = 33.
    if (std::memcmp(&previous, &value, sizeof(T)) == 0)
    {
        m_Stream.WriteBit(false);
        Record(&previous, sizeof(T));
        return;
    }
    m_Stream.WriteBit(true);
    write(value);
    Record(&value, sizeof(T));
    m_Changed = true;
}

void StatePacker::Serialize(bool& value)
{
    if (m_NewState == nullptr)
    {
        if (m_Reading)
            m_Ok = m_Stream.ReadBit(value) && m_Ok;
        else
        {
            m_Stream.WriteBit(value);
            m_Changed = true;
        }
        return;
    }
    // A change bit would cost as much as the bool itself, so the value is sent each time and the
    // old one serves to set m_Changed or to stand in for a failed read.
    uint8_t previous = 0;
    ReadPrevious(&previous, 1);
    if (m_Reading)
    {
        bool bit = false;
        if (m_Stream.ReadBit(bit))
            value = bit;
        else
        {
            m_Ok = false;
            value = previous != 0;
        }
    }
    else
    {
        m_Stream.WriteBit(value);
        if ((previous != 0) != value)
            m_Changed = true;
    }
    const uint8_t stored = value ? 1 : 0;
    Record(&stored, 1);
}

void StatePacker::Serialize(uint8_t& value)
{
    SerializeExact(
        value, [this](uint8_t v) { m_Stream.WriteU8(v); }, [this](uint8_t& v) { return m_Stream.ReadU8(v); });
}

void StatePacker::Serialize(int32_t& value)
{
    SerializeExact(
        value, [this](int32_t v) { m_Stream.WriteU32BE(static_cast<uint32_t>(v)); },
        [this](int32_t& v) { return m_Stream.ReadS32BE(v); });
}

void StatePacker::Serialize(NetworkViewID& value)
{
    SerializeExact(
        value, [this](const NetworkViewID& v) { v.Write(m_Stream); },
        [this](NetworkViewID& v) {
            NetworkViewID read_value;
            if (!read_value.Read(m_Stream))
                return false;
            // Assigned after the whole ID was read, so a failure leaves v alone.
            v = read_value;
            return true;
        });
}

void StatePacker::Serialize(float& value, float tolerance)
{
    if (m_NewState == nullptr)
    {
        if (m_Reading)
            m_Ok = m_Stream.ReadFloatBE(value) && m_Ok;
        else
        {
            m_Stream.WriteFloatBE(value);
            m_Changed = true;
        }
        return;
    }
    float previous = 0.0f;
    ReadPrevious(&previous, sizeof(float));
    if (m_Reading)
    {
        bool sent = false;
        float read_value = previous;
        if (!m_Stream.ReadBit(sent))
            m_Ok = false;
        else if (sent && !m_Stream.ReadFloatBE(read_value))
        {
            m_Ok = false;
            read_value = previous;
        }
        value = read_value;
        Record(&value, sizeof(float));
        return;
    }
    // Within the tolerance the previous value stays the reference, so that
    // slow drift adds up until it is sent.
    if (std::fabs(value - previous) <= tolerance)
    {
        // With tolerance 0.1 and reference 1.0, a value of 1.06 is not sent and 1.0 is recorded
        // again; a following 1.12 is 0.12 away and goes out. A NaN fails the comparison above and
        // is sent each time.
        m_Stream.WriteBit(false);
        Record(&previous, sizeof(float));
        return;
    }
    // The change bit and the big-endian float in one write.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    // Bit 32 is the change bit, above the 32 float bits: 1.0 goes out as 0x13F800000. The reader
    // takes it apart as one ReadBit and one ReadFloatBE.
    m_Stream.WriteMsbFirst((uint64_t(1) << 32) | bits, 33);
    Record(&value, sizeof(float));
    m_Changed = true;
}

void StatePacker::Serialize(Vector3f& value, float tolerance)
{
    // Each component has its own change bit and tolerance test, so a move along x alone costs 33 +
    // 1 + 1 = 35 bits.
    Serialize(value.x, tolerance);
    Serialize(value.y, tolerance);
    Serialize(value.z, tolerance);
}

void StatePacker::Serialize(Quaternionf& value, float tolerance)
{
    Serialize(value.x, tolerance);
    Serialize(value.y, tolerance);
    Serialize(value.z, tolerance);
    Serialize(value.w, tolerance);
}

void StatePacker::SerializeBlob(std::vector<uint8_t>& bytes)
{
    // The previous blob: its length as stored, bounded by what is left.
    std::vector<uint8_t> previous;
    if (m_NewState != nullptr)
    {
        int32_t length = 0;
        ReadPrevious(&length, 4);
        // The cursor can already lie beyond the end, since ReadPrevious advances over missing
        // bytes too; a plain subtraction would then wrap to a huge size.
        const size_t left = m_PreviousReadPos < m_PreviousSize ? m_PreviousSize - m_PreviousReadPos : 0;
        // A negative stored length counts as empty and one that is too long is cut to what is
        // left.
        const size_t taken = length > 0 ? (static_cast<size_t>(length) < left ? static_cast<size_t>(length) : left) : 0;
        if (taken > 0)
            previous.assign(m_Previous + m_PreviousReadPos, m_Previous + m_PreviousReadPos + taken);
        m_PreviousReadPos += taken;
    }
    auto readBlob = [this](std::vector<uint8_t>& out) {
        // The length is checked against the unread bits before the resize, so one the stream
        // cannot back allocates nothing. It is widened to 64 bits first so that the multiplication
        // by 8 cannot overflow.
        int32_t length = 0;
        if (!m_Stream.ReadS32BE(length) || length < 0 ||
            static_cast<uint64_t>(length) * 8 > m_Stream.GetNumberOfUnreadBits())
            return false;
        out.resize(static_cast<size_t>(length));
        return length == 0 || m_Stream.ReadBytes(out.data(), out.size());
    };
    auto writeBlob = [this](const std::vector<uint8_t>& in) {
        m_Stream.WriteU32BE(static_cast<uint32_t>(in.size()));
        m_Stream.WriteBytes(in.data(), in.size());
    };
    auto record = [this](const std::vector<uint8_t>& in) {
        // The length is stored in memory order, unlike the big-endian one in the stream, because
        // ReadPrevious copies it straight back into an int32_t.
        const int32_t length = static_cast<int32_t>(in.size());
        Record(&length, 4);
        if (!in.empty())
            Record(in.data(), in.size());
    };

    if (m_NewState == nullptr)
    {
        if (m_Reading)
        {
            // Read into a temporary, so a failure leaves the caller's bytes as they were.
            std::vector<uint8_t> read_value;
            if (readBlob(read_value))
                bytes.swap(read_value);
            else
                m_Ok = false;
        }
        else
        {
            writeBlob(bytes);
            m_Changed = true;
        }
        return;
    }
    // With a new state, both an unsent blob and a failed read set bytes to the previous blob,
    // replacing what the caller passed in.
    if (m_Reading)
    {
        bool sent = false;
        std::vector<uint8_t> read_value;
        if (!m_Stream.ReadBit(sent))
        {
            m_Ok = false;
            bytes = previous;
        }
        else if (!sent)
            bytes = previous;
        else if (readBlob(read_value))
            bytes.swap(read_value);
        else
        {
            m_Ok = false;
            bytes = previous;
        }
        record(bytes);
        return;
    }
    // One differing byte resends the whole blob: 100 bytes cost 1 + 32 + 800 = 833 bits.
    if (bytes == previous)
    {
        m_Stream.WriteBit(false);
        record(previous);
        return;
    }
    m_Stream.WriteBit(true);
    writeBlob(bytes);
    record(bytes);
    m_Changed = true;
}
