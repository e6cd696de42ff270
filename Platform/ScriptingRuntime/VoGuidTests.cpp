// The GUID text forms against identifiers worked out by hand, the byte copy
// from unmanaged memory and the lazy list filter.
#include "Platform/ScriptingRuntime/VoGuid.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using votesting::Raised;
using votesting::Utf8;

class VoGuidTest : public testing::Test
{
protected:
    // The tests create managed strings, arrays and lists, so the runtime is initialized before
    // each one.
    void SetUp() override { vo::Initialize(); }
    static bool Parse(const std::u16string& text, vo::Guid* out)
    {
        return vo::TryParseGuid(text.data(), text.size(), out);
    }
};

TEST_F(VoGuidTest, TheUsualFormsReadTheSameIdentifier)
{
    // 00112233-4455-6677-8899-aabbccddeeff: a, b and c as integers, then the
    // eight bytes in text order.
    const vo::Guid expected{0x00112233, 0x4455, 0x6677, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};
    const std::u16string forms[] = {
        u"00112233445566778899aabbccddeeff",     u"00112233-4455-6677-8899-AABBCCDDEEFF",
        u"{00112233-4455-6677-8899-aabbccddeeff}", u"(00112233-4455-6677-8899-aabbccddeeff)",
        u"  00112233-4455-6677-8899-aabbccddeeff\t",
    };
    for (const std::u16string& form : forms)
    {
        // Zeroed for each form, so that a result left from the previous form cannot satisfy the
        // comparison.
        vo::Guid guid{};
        ASSERT_TRUE(Parse(form, &guid)) << Utf8(vo::StringNewUTF16(form.data(), int32_t(form.size())));
        EXPECT_TRUE(guid == expected);
    }
    EXPECT_EQ("00112233-4455-6677-8899-aabbccddeeff", Utf8(vo::GuidToString(expected)));
    // A high bit in a keeps its place in the text.
    const vo::Guid high{int32_t(0xF0000001u), int16_t(0x8000), 1, {0, 0, 0, 0, 0, 0, 0, 0x10}};
    EXPECT_EQ("f0000001-8000-0001-0000-000000000010", Utf8(vo::GuidToString(high)));
    EXPECT_TRUE(high != expected);
}

TEST_F(VoGuidTest, MalformedTextRaisesFormatException)
{
    // Several entries have a valid length, so that a later check has to reject them: the one with
    // the missing hyphen is 36 characters long and fails at index 23. The braced bare digits are
    // 34 characters, which is no form at all.
    const std::u16string bad[] = {
        u"",
        u"0011223344556677889aabbccddeeff",      // 31 digits
        u"00112233-4455-6677-8899aabbccddeeff0", // hyphen missing
        u"{00112233-4455-6677-8899-aabbccddeeff)",
        u"[00112233-4455-6677-8899-aabbccddeeff]",
        u"0011223g-4455-6677-8899-aabbccddeeff",
        u"001122334-455-6677-8899-aabbccddeeff",
        u"{00112233445566778899aabbccddeeff}",
        // Past 127, with the low bits of a digit ('1', '0').
        u"0011223\u0131-4455-6677-8899-aabbccddeeff",
        u"00112233445566778899aabbccddeef\u00b0",
    };
    for (const std::u16string& text : bad)
    {
        vo::Guid guid{};
        EXPECT_FALSE(Parse(text, &guid));
        // The same text goes through the managed entry point, which must turn the false result
        // into the exception.
        vo::Vo2ZozString* managed = vo::StringNewUTF16(text.data(), int32_t(text.size()));
        EXPECT_EQ("System.FormatException: Unrecognized Guid format.", Raised([&] { vo::GuidParse(managed); }));
    }
    EXPECT_NE(std::string::npos, Raised([] { vo::GuidParse(nullptr); }).find("System.ArgumentNullException"));
}

TEST_F(VoGuidTest, MarshalCopyChecksItsRange)
{
    const uint8_t source[4] = {1, 2, 3, 4};
    auto* bytes = vo::Array<uint8_t>::New(5);
    // 1 + 4 ends exactly at the array's 5 elements, the furthest a range may reach. Element 0 must
    // keep its 0, and element 4 receives the last source byte.
    vo::MarshalCopy(reinterpret_cast<intptr_t>(source), bytes, 1, 4);
    EXPECT_EQ(0, bytes->Data()[0]);
    EXPECT_EQ(4, bytes->Data()[4]);
    const intptr_t address = reinterpret_cast<intptr_t>(source);
    // 2 + 4 = 6 passes the end by one element.
    EXPECT_NE(std::string::npos, Raised([&] { vo::MarshalCopy(address, bytes, 2, 4); }).find("ArgumentOutOfRange"));
    EXPECT_NE(std::string::npos, Raised([&] { vo::MarshalCopy(address, bytes, -1, 1); }).find("ArgumentOutOfRange"));
    EXPECT_NE(std::string::npos, Raised([&] { vo::MarshalCopy(0, bytes, 0, 1); }).find("ArgumentNull"));
    EXPECT_NE(std::string::npos, Raised([&] { vo::MarshalCopy(address, nullptr, 0, 1); }).find("ArgumentNull"));
}

TEST_F(VoGuidTest, WhereReadsTheListOnlyAsItWalks)
{
    auto* list = vo::List<int32_t>::New();
    int calls = 0;
    // The predicate counts its calls, which shows how far the filter has read.
    auto even = vo::Where(list, [&calls](int32_t v) {
        ++calls;
        return v % 2 == 0;
    });
    // The filter takes the list's version at its first MoveNext, so the additions below are not
    // changes during a walk.
    EXPECT_EQ(0, calls);
    // Elements added after the filter was made are seen: nothing was read yet.
    for (int32_t v : {1, 2, 3, 4})
        list->Add(v);
    ASSERT_TRUE(even.MoveNext());
    EXPECT_EQ(2, even.Current());
    // 1 was rejected and 2 accepted, and the walk stopped there with 3 and 4 unread.
    EXPECT_EQ(2, calls);
    ASSERT_TRUE(even.MoveNext());
    EXPECT_EQ(4, even.Current());
    EXPECT_FALSE(even.MoveNext());
    // Restart goes back to index -1, so the new walk takes the version again at its first
    // MoveNext. The Add after that call is what the next MoveNext must notice.
    auto again = even.Restart();
    ASSERT_TRUE(again.MoveNext());
    list->Add(6);
    EXPECT_EQ("System.InvalidOperationException: Collection was modified; enumeration operation may not execute.",
              Raised([&] { again.MoveNext(); }));
}
} // namespace
