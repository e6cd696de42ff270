/*
 * Checks the stream helpers against a small in-memory stream whose reading and seeking can be
 * switched off. One test follows the results of a seek, a read and a length; the other puts each
 * failing check through all three operations and makes sure that neither the result nor the
 * stream's position changes.
 */
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/ManagedStreamHelpers.h"
#include "Platform/ScriptingRuntime/VoStream.h"

#include <cstring>

namespace
{
using namespace DorodEngine;
using events_test::Raised;

// Stands for the runtime's stream class as a C++ type, so that the class macro below can name it
// as the parent.
struct StreamParent : vo::Vo2ZozObject
{
    static vo::ClassInfo* vo_Class() { return vo::StreamClass(); }
};

// A stream over a byte array, readable and seekable as asked.
VO_MANAGED_CLASS(ByteStream, StreamParent, "StreamTests.dll", "Tests", vo::kClassPublic,
    FIELD(Public, vo::Array<uint8_t>*, m_Bytes),
    FIELD(Public, int64_t, m_Position),
    FIELD(Public, bool, m_CanRead),
    FIELD(Public, bool, m_CanSeek),
    METHOD(Public | Virtual | SpecialName, bool, get_CanRead, ()),
    METHOD(Public | Virtual | SpecialName, bool, get_CanSeek, ()),
    METHOD(Public | Virtual | SpecialName, int64_t, get_Length, ()),
    METHOD(Public | Virtual, int32_t, Read, (vo::Array<uint8_t>* buffer, int32_t offset, int32_t count)),
    METHOD(Public | Virtual, int64_t, Seek, (int64_t offset, int32_t origin)));
VO_DEFINE_TYPE(ByteStream_o);
bool ByteStream_o::get_CanRead() { return m_CanRead; }
bool ByteStream_o::get_CanSeek() { return m_CanSeek; }
int64_t ByteStream_o::get_Length() { return static_cast<int64_t>(m_Bytes->maxLength); }
// Copies the smaller of count and what is left: at position 6 of 10, a count of 6 gives 4. At the
// end of the bytes it copies none and returns 0.
int32_t ByteStream_o::Read(vo::Array<uint8_t>* buffer, int32_t offset, int32_t count)
{
    int64_t left = static_cast<int64_t>(m_Bytes->maxLength) - m_Position;
    int32_t n = static_cast<int32_t>(count < left ? count : left);
    std::memcpy(buffer->Data() + offset, m_Bytes->Data() + m_Position, static_cast<size_t>(n));
    m_Position += n;
    return n;
}
// Origin 0 counts from the start, 1 from the current position and any other value from the end, so
// -4 with origin 2 on 10 bytes gives 6.
int64_t ByteStream_o::Seek(int64_t offset, int32_t origin)
{
    int64_t base = origin == 0 ? 0 : origin == 1 ? m_Position : static_cast<int64_t>(m_Bytes->maxLength);
    m_Position = base + offset;
    return m_Position;
}

class ManagedStreamHelpersTest : public events_test::ManagedTest
{
protected:
    // Fills ten bytes with 0, 3, 6 and so on up to 27, so that a byte's value tells its index. The
    // position is left at the zero of a new object.
    static ByteStream_o* NewStream(bool canRead, bool canSeek)
    {
        auto* s = static_cast<ByteStream_o*>(vo::ObjectNew(ByteStream_o::vo_Class()));
        s->m_Bytes = vo::Array<uint8_t>::New(10);
        for (int i = 0; i < 10; ++i)
            s->m_Bytes->Data()[i] = static_cast<uint8_t>(i * 3);
        s->m_CanRead = canRead;
        s->m_CanSeek = canSeek;
        return s;
    }
};

TEST_F(ManagedStreamHelpersTest, ReadSeekAndLengthWriteTheirResultsAtTheAddress)
{
    ByteStream_o* stream = NewStream(true, true);
    auto* buffer = vo::Array<uint8_t>::New(8);
    // No successful call here gives -1, so a result that was not written shows up.
    int32_t read = -1;
    int64_t position = -1;
    // Goes to position 6, so that the read after it asks for 6 bytes and finds only 4.
    ManagedStreamHelpers_o::ManagedStreamSeek(-4, 2, stream, &position);
    EXPECT_EQ(position, 6);
    ManagedStreamHelpers_o::ManagedStreamRead(buffer, 2, 6, stream, &read);
    EXPECT_EQ(read, 4);
    // Stream bytes 6 to 9 land at buffer indexes 2 to 5: 6 * 3 is 18 and 9 * 3 is 27.
    EXPECT_EQ(buffer->Data()[2], 18);
    EXPECT_EQ(buffer->Data()[5], 27);
    int64_t length = -1;
    ManagedStreamHelpers_o::ManagedStreamLength(stream, &length);
    EXPECT_EQ(length, 10);
}

TEST_F(ManagedStreamHelpersTest, ChecksRaiseBeforeTheStreamIsTouchedAndWriteNothing)
{
    struct Case
    {
        ByteStream_o* stream;
        // Whether the call gets a result address or null.
        bool address;
        const char* raised;
    };
    // The first row fails on both address and stream and expects the address error, which pins the
    // order of the checks. The third can neither read nor seek and expects the reading error.
    const Case cases[] = {
        {nullptr, false, "System.ArgumentException: Return value address cannot be 0.\nParameter name: returnValueAddress"},
        {nullptr, true, "System.ArgumentNullException: Value cannot be null.\nParameter name: stream"},
        {NewStream(false, false), true, "System.ArgumentException: Stream was not readable.\nParameter name: stream"},
        {NewStream(true, false), true, "System.ArgumentException: Stream does not support seeking.\nParameter name: stream"},
    };
    auto* buffer = vo::Array<uint8_t>::New(4);
    for (const Case& c : cases)
    {
        // A marker that must survive all three calls, each of which has to raise before it writes.
        int64_t result = 77;
        void* address = c.address ? &result : nullptr;
        EXPECT_EQ(Raised([&] { ManagedStreamHelpers_o::ManagedStreamRead(buffer, 0, 4, c.stream, address); }),
                  c.raised);
        EXPECT_EQ(Raised([&] { ManagedStreamHelpers_o::ManagedStreamSeek(0, 0, c.stream, address); }), c.raised);
        EXPECT_EQ(Raised([&] { ManagedStreamHelpers_o::ManagedStreamLength(c.stream, address); }), c.raised);
        EXPECT_EQ(result, 77);
        // The first two rows have no stream whose position could be looked at.
        if (c.stream != nullptr)
        {
            EXPECT_EQ(c.stream->m_Position, 0);
        }
    }
}
} // namespace

