/*
 * Pins the exact text that JSONObjectWriter prints and the values that JSONObjectReader takes from
 * text, including malformed text, numbers at the limits and members of another kind. The small
 * structures below expose one templated Transfer, so a single member list serves both directions.
 * Writer tests transfer values under names and compare the result of Print; most reader tests
 * build a Parsed, check that its reader is not null and then transfer members by name into
 * variables set beforehand. Field renames outlive a reader, so the test that registers one also
 * removes it.
 */
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/JSONObjectWriter.h"

#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/TransferPPtr.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Copies by size and not up to the first zero byte, so a stray zero in the output would show up in
// the comparison.
std::string Print(JSONObjectWriter& writer, bool pretty = false)
{
    core::string out;
    writer.OutputToString(out, pretty);
    return std::string(out.c_str(), out.size());
}

// The returned type name is also the key under which FindsFormerNamesInsideStructures registers
// its rename, so the two strings must stay equal.
struct IntAndFloat
{
    static const char* GetTypeString() { return "IntAndFloat"; }
    template<class T>
    void Transfer(T& transfer)
    {
        // Call order decides the order in the printed text. Reading goes by name, so there the
        // order does not matter.
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
    // The defaults are part of the expectations: a list element whose b is never set must print
    // 0.0.
    int32_t a = 0;
    float b = 0.0f;
};

struct Versioned
{
    static const char* GetTypeString() { return "Versioned"; }
    template<class T>
    void Transfer(T& transfer)
    {
        // Has to come before the members: the expected text has "serializedVersion":"2", a string,
        // as the first entry of the object.
        transfer.SetVersion(2);
        transfer.Transfer(value, "value");
    }
    int32_t value = 0;
};

// Records the version the reader finds, asked twice.
struct VersionProbe
{
    static const char* GetTypeString() { return "VersionProbe"; }
    template<class T>
    void Transfer(T& transfer)
    {
        // The second call shows that asking does not use up the answer: both fields must hold the
        // same version.
        version = transfer.GetSerializedVersion();
        again = transfer.GetSerializedVersion();
    }
    int version = 0;
    int again = 0;
};

// Reads text into a reader built the way JsonUtility builds one.
struct Parsed
{
    // Create runs in the body because it needs error already constructed. The members are built in
    // declaration order, reader first, so an initializer for reader would hand over a string that
    // does not exist yet.
    explicit Parsed(const char* text) { reader = JSONObjectReader::Create(text, std::strlen(text), error, 0); }
    // Also runs with a null reader, namely for each text that Create refuses.
    ~Parsed() { JSONObjectReader::Destroy(reader); }
    JSONObjectReader* reader = nullptr;
    core::string error;
};
} // namespace

TEST(JSONObjectWriter, PrintsCompactlyWithTheShortestDoubles)
{
    JSONObjectWriter writer(0);
    IntAndFloat value;
    value.a = 5;
    value.b = 0.5f;
    // Members go straight to the writer without an enclosing structure; the writer supplies the
    // outer braces itself.
    writer.Transfer(value.a, "a");
    writer.Transfer(value.b, "b");
    EXPECT_EQ(Print(writer), "{\"a\":5,\"b\":0.5}");

    struct Case
    {
        double value;
        const char* text;
    };
    // The float 0.1f widened to double is not 0.1, so it needs 17 digits. The other rows mark
    // where the notation changes: 1e20 is still written out with a trailing ".0" while 1e21 gets
    // an exponent, and 0.000001 stays plain while 1.5e-7 does not.
    const Case cases[] = {
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {3.0, "3.0"},
        {0.0, "0.0"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e21"},
        {0.000001, "0.000001"},
        {1.5e-7, "1.5e-7"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases)
    {
        // A new writer for each row, since a writer gathers members and would print those of the
        // earlier rows too.
        JSONObjectWriter one(0);
        double v = c.value;
        one.Transfer(v, "v");
        EXPECT_EQ(Print(one), std::string("{\"v\":") + c.text + "}") << c.text;
    }
    // A float member prints as its widened double, exactly like the first row above, and not as
    // the shorter 0.1.
    JSONObjectWriter floatWriter(0);
    float tenth = 0.1f;
    floatWriter.Transfer(tenth, "f");
    EXPECT_EQ(Print(floatWriter), "{\"f\":0.10000000149011612}");
}

TEST(JSONObjectWriter, PrimitiveEncodings)
{
    JSONObjectWriter writer(0);
    bool flag = true;
    uint8_t byte = 7, byteAsBool = 1;
    int8_t s8 = -8;
    int16_t s16 = -16;
    uint16_t u16 = 65535;
    // Larger than the int32 maximum of 2147483647, as u64 is larger than the int64 maximum. A
    // detour through a signed type would print a negative number.
    uint32_t u32 = 4000000000u;
    int64_t s64 = -5000000000LL;
    uint64_t u64 = 18000000000000000000ULL;
    uint64_t hex = 0x0123456789abcdefULL;
    core::string text("x");
    writer.Transfer(flag, "flag");
    writer.Transfer(byte, "byte");
    // Same C++ type as byte above; the meta flag alone turns the 1 into true.
    writer.Transfer(byteAsBool, "byteAsBool", kJSONUInt8AsBool);
    writer.Transfer(s8, "s8");
    writer.Transfer(s16, "s16");
    writer.Transfer(u16, "u16");
    writer.Transfer(u32, "u32");
    writer.Transfer(s64, "s64");
    writer.Transfer(u64, "u64");
    // The digits follow the bytes from the lowest to the highest: 0x0123456789abcdef prints as
    // efcdab8967452301, not as the number would be read.
    writer.Transfer(hex, "hex", kJSONInt64AsHexString);
    writer.Transfer(text, "text");
    EXPECT_EQ(Print(writer), "{\"flag\":true,\"byte\":7,\"byteAsBool\":true,\"s8\":-8,\"s16\":-16,\"u16\":65535,"
                             "\"u32\":4000000000,\"s64\":-5000000000,\"u64\":18000000000000000000,"
                             "\"hex\":\"efcdab8967452301\",\"text\":\"x\"}");
}

TEST(JSONObjectWriter, PrettyPrintsWithFourSpaces)
{
    JSONObjectWriter writer(0);
    int32_t a = 1;
    dynamic_array<int32_t> b(kMemTempAlloc);
    b.push_back(1);
    b.push_back(2);
    writer.Transfer(a, "a");
    writer.TransferArray(b, "b");
    EXPECT_EQ(Print(writer, true), "{\n    \"a\": 1,\n    \"b\": [\n        1,\n        2\n    ]\n}");

    JSONObjectWriter empty(0);
    // A writer that received nothing still prints an object, and pretty printing puts no line
    // break between its braces.
    EXPECT_EQ(Print(empty, false), "{}");
    EXPECT_EQ(Print(empty, true), "{}");
}

TEST(JSONObjectWriter, EscapesOnlyQuotesBackslashesAndControlBytes)
{
    JSONObjectWriter writer(0);
    core::string text("\"\\\t\x01/\xc3\xa9");
    writer.Transfer(text, "s");
    EXPECT_EQ(Print(writer), "{\"s\":\"\\\"\\\\\\t\\u0001/\xc3\xa9\"}");
}

TEST(JSONObjectWriter, StructuresVersionsAndSkippedFields)
{
    JSONObjectWriter writer(kJSONSkipFlaggedFields);
    Versioned versioned;
    versioned.value = 3;
    writer.Transfer(versioned, "v");
    int32_t skipped = 1;
    // Left out because the writer's transfer flag and the field's meta flag meet. Nothing remains
    // of it, not even a null: "list" follows "v" directly.
    writer.Transfer(skipped, "skipped", kJSONSkippableField);
    std::vector<IntAndFloat> list(1);
    list[0].a = 2;
    writer.Transfer(list, "list");
    EXPECT_EQ(Print(writer), "{\"v\":{\"serializedVersion\":\"2\",\"value\":3},\"list\":[{\"a\":2,\"b\":0.0}]}");

    // Without the transfer flag the marked field is written.
    JSONObjectWriter all(0);
    all.Transfer(skipped, "kept", kJSONSkippableField);
    EXPECT_EQ(Print(all), "{\"kept\":1}");
}

TEST(JSONObjectReader, RefusesWhatIsNotOneObject)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // "[1]" and "5" are well-formed JSON and fail for not being an object, hence their message
    // without the "JSON parse error" prefix. 1e400 lies beyond the largest double, about 1.8e308.
    // The byte 0xff never occurs in UTF-8, and 0xc3 opens a two-byte sequence that the closing
    // quote cuts short.
    const Case cases[] = {
        {"", "JSON parse error: The document is empty."},
        {"{} {}", "JSON parse error: The document root must not be followed by other values."},
        {"{\"a\":}", "JSON parse error: Invalid value."},
        {"{\"a\":1", "JSON parse error: Missing a comma or '}' after an object member."},
        {"[1]", "JSON must represent an object type."},
        {"5", "JSON must represent an object type."},
        {"{\"a\":1e400}", "JSON parse error: Number too big to be stored in double."},
        {"{\"a\":\"\xff\xfe\"}", "JSON parse error: Invalid encoding in string."},
        {"{\"a\":\"\xc3\"}", "JSON parse error: Invalid encoding in string."},
        {"{\"a\":[1,2", "JSON parse error: Missing a comma or ']' after an array element."},
        // Escaped surrogates other than a high one followed by a low one.
        {"{\"a\":\"x\\udccc\"}", "JSON parse error: The surrogate pair in string is invalid."},
        {"{\"\\udfff\":1}", "JSON parse error: The surrogate pair in string is invalid."},
        {"{\"a\":\"\\ud800x\"}", "JSON parse error: The surrogate pair in string is invalid."},
    };
    for (const Case& c : cases)
    {
        Parsed parsed(c.text);
        // A refusal has two signs that must agree: no reader, and the reason in error.
        EXPECT_EQ(parsed.reader, nullptr) << c.text;
        EXPECT_STREQ(parsed.error.c_str(), c.error) << c.text;
    }
    // A text that is not zero-terminated is read only as far as its length.
    const char padded[] = {'{', '}', 'x'};
    core::string error;
    // Length 2 covers just the braces. Reading on to the x at index 2 would fail as text after the
    // root.
    JSONObjectReader* reader = JSONObjectReader::Create(padded, 2, error, 0);
    EXPECT_NE(reader, nullptr);
    JSONObjectReader::Destroy(reader);
}

TEST(JSONObjectReader, ReadsAnEscapedSurrogatePairAsOneCodePoint)
{
    // c: U+D7FF, the last code point before the surrogates, escaped and then
    // as its own bytes (0xED 0x9F 0xBF, the lead byte surrogates share).
    Parsed parsed("{\"a\":\"\\ud83d\\ude00\",\"b\":\"\\u00e9\\uffff\",\"c\":\"\\ud7ff\xed\x9f\xbf\"}");
    ASSERT_NE(parsed.reader, nullptr) << parsed.error.c_str();
    core::string a, b, c;
    parsed.reader->Transfer(a, "a");
    parsed.reader->Transfer(b, "b");
    parsed.reader->Transfer(c, "c");
    // The pair combines to 0x10000 + (0x3d << 10) + 0x200 = U+1F600, which takes four bytes in
    // UTF-8. Encoding each half separately would give six.
    EXPECT_STREQ(a.c_str(), "\xf0\x9f\x98\x80");
    // U+FFFF is not a surrogate, so it is accepted and takes three bytes, after the two of U+00E9.
    EXPECT_STREQ(b.c_str(), "\xc3\xa9\xef\xbf\xbf");
    EXPECT_STREQ(c.c_str(), "\xed\x9f\xbf\xed\x9f\xbf");
}

TEST(JSONObjectReader, AcceptsNaNAndInfinities)
{
    // None of these words is standard JSON. Inf and -Inf are accepted on reading although the
    // writer prints the long forms.
    Parsed parsed("{\"a\":NaN,\"b\":Infinity,\"c\":-Infinity,\"d\":Inf,\"e\":-Inf}");
    ASSERT_NE(parsed.reader, nullptr) << parsed.error.c_str();
    double a = 0, b = 0, c = 0, d = 0, e = 0;
    parsed.reader->Transfer(a, "a");
    parsed.reader->Transfer(b, "b");
    parsed.reader->Transfer(c, "c");
    parsed.reader->Transfer(d, "d");
    parsed.reader->Transfer(e, "e");
    EXPECT_TRUE(std::isnan(a));
    EXPECT_EQ(b, std::numeric_limits<double>::infinity());
    EXPECT_EQ(c, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(d, std::numeric_limits<double>::infinity());
    EXPECT_EQ(e, -std::numeric_limits<double>::infinity());
}

TEST(JSONObjectReader, ConvertsBetweenKinds)
{
    Parsed parsed("{\"s\":\"12abc\",\"n\":2.9,\"t\":true,\"big\":3000000000,\"neg\":-7,\"f\":\"1.5e3\","
                  "\"str15\":1.5,\"strNull\":null,\"strInt\":-3,\"strBool\":false,"
                  "\"u8s\":\"true\",\"u8n\":1,\"u8t\":true,\"bs\":\"true\",\"by\":\"yes\",\"b0\":0,\"b2\":2.5,"
                  "\"d\":\"0.25x\",\"i64\":-5000000000,\"hex\":\"EFCDAB8967452301\",\"short\":\"ff\"}");
    ASSERT_NE(parsed.reader, nullptr) << parsed.error.c_str();
    JSONObjectReader& r = *parsed.reader;

    // The same variable receives several members, and each expected value differs from the one
    // before, so a member that was not read would be noticed.
    int32_t i = -1;
    // Digits count up to the first other character: "12abc" gives 12.
    r.Transfer(i, "s");
    EXPECT_EQ(i, 12);
    // The fraction is cut off, not rounded: 2.9 gives 2.
    r.Transfer(i, "n");
    EXPECT_EQ(i, 2);
    // A JSON bool does not turn into 1 here; true reads as 0 into an integer.
    r.Transfer(i, "t");
    EXPECT_EQ(i, 0);
    r.Transfer(i, "neg");
    EXPECT_EQ(i, -7);
    int16_t cut = 0;
    // 3000000000 is 0xB2D05E00, and the low 16 bits 0x5E00 remain, which is 24064. The value wraps
    // and is not clamped to the int16 maximum.
    r.Transfer(cut, "big");
    EXPECT_EQ(cut, static_cast<int16_t>(3000000000u & 0xffff));
    uint32_t u = 0;
    r.Transfer(u, "big");
    EXPECT_EQ(u, 3000000000u);

    float f = 0;
    // In a string the exponent is not applied: "1.5e3" gives 1.5, where the bare number 1.5e3
    // would be 1500.
    r.Transfer(f, "f");
    EXPECT_EQ(f, 1.5f);
    double d = 0;
    r.Transfer(d, "d");
    EXPECT_EQ(d, 0.25);

    core::string s("old");
    // Numbers with a fraction turn into text with six decimals, unlike the shortest form that the
    // writer prints.
    r.Transfer(s, "str15");
    EXPECT_STREQ(s.c_str(), "1.500000");
    r.Transfer(s, "strInt");
    EXPECT_STREQ(s.c_str(), "-3");
    r.Transfer(s, "strBool");
    EXPECT_STREQ(s.c_str(), "false");
    // Null empties the string, whereas an absent member would leave "false" standing.
    r.Transfer(s, "strNull");
    EXPECT_STREQ(s.c_str(), "");

    uint8_t byte = 9;
    // With the flag, the number 1 and the literal true give 1, but the string "true" gives 0. A
    // real bool, below, does accept that string.
    r.Transfer(byte, "u8s", kJSONUInt8AsBool);
    EXPECT_EQ(byte, 0);
    r.Transfer(byte, "u8n", kJSONUInt8AsBool);
    EXPECT_EQ(byte, 1);
    r.Transfer(byte, "u8t", kJSONUInt8AsBool);
    EXPECT_EQ(byte, 1);
    // Same member without the flag: true now counts as a non-number and gives 0.
    r.Transfer(byte, "u8t");
    EXPECT_EQ(byte, 0);

    bool b = false;
    r.Transfer(b, "bs");
    EXPECT_TRUE(b);
    // Of the two strings tried, "true" is true and "yes" is false. Numbers go by being nonzero, so
    // 2.5 is true.
    r.Transfer(b, "by");
    EXPECT_FALSE(b);
    r.Transfer(b, "b2");
    EXPECT_TRUE(b);
    r.Transfer(b, "b0");
    EXPECT_FALSE(b);

    int64_t i64 = 0;
    r.Transfer(i64, "i64");
    EXPECT_EQ(i64, -5000000000LL);
    uint64_t hex = 0;
    // Mirrors the writer's byte order, the first pair being the lowest byte, and accepts capital
    // digits.
    r.Transfer(hex, "hex", kJSONInt64AsHexString);
    EXPECT_EQ(hex, 0x0123456789abcdefULL);
    // One pair fills the lowest byte, and the others become zero instead of keeping the previous
    // value.
    r.Transfer(hex, "short", kJSONInt64AsHexString);
    EXPECT_EQ(hex, 0xffULL);
}

TEST(JSONObjectReader, AbsentMembersKeepTheirValuesAndNamesMatchExactly)
{
    Parsed parsed("{\"A\":1,\"b\":2.0}");
    ASSERT_NE(parsed.reader, nullptr);
    IntAndFloat value;
    value.a = 42;
    // The text has "A" but no "a". Letter case counts, so nothing is read and 42 stays.
    parsed.reader->Transfer(value.a, "a");
    // The answer concerns the latest Transfer, so it has to be asked before the next one.
    EXPECT_FALSE(parsed.reader->DidReadLastProperty());
    EXPECT_EQ(value.a, 42);
    parsed.reader->Transfer(value.b, "b");
    EXPECT_TRUE(parsed.reader->DidReadLastProperty());
    EXPECT_EQ(value.b, 2.0f);
}

TEST(JSONObjectReader, FindsFormerNamesInsideStructures)
{
    // The arguments are the type name, the former member name and the current one.
    RegisterFieldRename("IntAndFloat", "oldA", "a");
    Parsed parsed("{\"oldA\":7,\"inner\":{\"oldA\":8}}");
    ASSERT_NE(parsed.reader, nullptr);
    // At the top level no type name is set: only the exact name matches.
    int32_t top = 0;
    parsed.reader->Transfer(top, "a");
    EXPECT_FALSE(parsed.reader->DidReadLastProperty());
    IntAndFloat inner;
    parsed.reader->Transfer(inner, "inner");
    // While inside "inner" the reader goes by the type name IntAndFloat, so the search for "a"
    // also tries "oldA" and finds 8.
    EXPECT_EQ(inner.a, 8);
    // Without this the former name would stay valid for later tests that read IntAndFloat.
    UnregisterFieldRenames("IntAndFloat");
}

TEST(JSONObjectReader, VersionsFromStringsNumbersOrNothing)
{
    struct Case
    {
        const char* text;
        int version;
    };
    // A version may be a string or a number, a fraction is cut off (3.7 gives 3), and an object
    // without one counts as version 1. The probe starts at 0, which no row expects.
    const Case cases[] = {
        {"{\"v\":{\"serializedVersion\":\"2\"}}", 2},
        {"{\"v\":{\"serializedVersion\":2}}", 2},
        {"{\"v\":{\"serializedVersion\":3.7}}", 3},
        {"{\"v\":{}}", 1},
    };
    for (const Case& c : cases)
    {
        VersionProbe probe;
        Parsed parsed(c.text);
        ASSERT_NE(parsed.reader, nullptr);
        parsed.reader->Transfer(probe, "v");
        EXPECT_EQ(probe.version, c.version) << c.text;
        EXPECT_EQ(probe.again, c.version) << c.text;
    }
}

TEST(JSONObjectReader, ArraysFollowTheirNode)
{
    LogCapture log;
    Parsed parsed("{\"null\":null,\"object\":{},\"three\":[1,2,3],\"structs\":[{\"a\":4},{\"b\":1.5}]}");
    ASSERT_NE(parsed.reader, nullptr);
    dynamic_array<int32_t> values(kMemTempAlloc);
    values.push_back(9);
    // An object where an array is expected logs an error and leaves the array alone, so the 9
    // stays.
    parsed.reader->Transfer(values, "object");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], 9);
    EXPECT_EQ(log.Count(LogType_Error, "Unexpected node type."), 1u);
    // The elements replace the old content: the size is 3, not 4.
    parsed.reader->Transfer(values, "three");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[2], 3);
    // Null, in contrast to the object above, empties the array.
    parsed.reader->Transfer(values, "null");
    EXPECT_EQ(values.size(), 0u);

    std::vector<IntAndFloat> structs;
    // Each element names one member; the other keeps the default of a new IntAndFloat.
    parsed.reader->Transfer(structs, "structs");
    ASSERT_EQ(structs.size(), 2u);
    EXPECT_EQ(structs[0].a, 4);
    EXPECT_EQ(structs[1].b, 1.5f);
}

TEST(JSONObjectReader, ReadsBackWhatTheWriterWrote)
{
    JSONObjectWriter writer(0);
    IntAndFloat value;
    value.a = -3;
    // Comes back exactly because the widened double is printed with enough digits to restore it,
    // and narrowing that double gives the same float.
    value.b = 0.1f;
    core::string text("a \"quoted\" \\ line\n");
    writer.Transfer(value, "value");
    writer.Transfer(text, "text");
    std::string printed = Print(writer, true);

    Parsed parsed(printed.c_str());
    ASSERT_NE(parsed.reader, nullptr);
    IntAndFloat back;
    core::string textBack;
    parsed.reader->Transfer(back, "value");
    parsed.reader->Transfer(textBack, "text");
    EXPECT_EQ(back.a, -3);
    EXPECT_EQ(back.b, 0.1f);
    EXPECT_STREQ(textBack.c_str(), text.c_str());
}

TEST(JSONObjectReader, DeepNestingIsBoundedByMemoryNotTheStack)
{
    // A parser or a destructor that calls itself once per level would need a million stack frames
    // here.
    const size_t depth = 1000000;
    std::string text = "{\"a\":";
    text.append(depth, '[');
    // Copied before the closing brackets are added, so it ends right after the last '['. The
    // parser then expects an element, which makes the error "Invalid value" and not a missing
    // comma.
    std::string truncated = text;
    text.append(depth, ']');
    text += "}";
    core::string error;
    JSONObjectReader* reader = JSONObjectReader::Create(text.c_str(), text.size(), error, 0);
    EXPECT_NE(reader, nullptr) << error.c_str();
    JSONObjectReader::Destroy(reader);

    reader = JSONObjectReader::Create(truncated.c_str(), truncated.size(), error, 0);
    EXPECT_EQ(reader, nullptr);
    EXPECT_STREQ(error.c_str(), "JSON parse error: Invalid value.");
}

TEST(JSONObjectReader, DoublesReadBackExactly)
{
    // Shortest texts whose nearest double the parser's fast path misses, and
    // the extremes.
    const double values[] = {1.3927926388013963e-143, 1.8088101387491814e-140, 5.409760742964738e124, 0.1 + 0.2,
                             1.7976931348623157e308, 4.9406564584124654e-324, 2.2250738585072014e-308};
    for (double value : values)
    {
        JSONObjectWriter writer(0);
        double v = value;
        writer.Transfer(v, "v");
        std::string text = Print(writer);
        Parsed parsed(text.c_str());
        ASSERT_NE(parsed.reader, nullptr);
        double back = 0;
        parsed.reader->Transfer(back, "v");
        // Compares bits, so a result that is off by the last binary digit fails, and so would a
        // lost sign of zero.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof(double)), 0) << text;
    }
}

TEST(JSONObjectReader, NumbersBeyondTheFloatRangeSaturate)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float max = std::numeric_limits<float>::max();
    struct Case
    {
        const char* text;
        float value;
    };
    // The float maximum is about 3.40282347e38. The text ending in 7366e38 reaches the midpoint to
    // the next step and the one ending in 7362e38 stays just below, so they part into infinity and
    // the maximum. Digits in a string saturate as a number does, and 1e-50 is too small for even
    // the smallest float.
    const Case cases[] = {
        {"{\"v\":1e300}", inf},
        {"{\"v\":-1e39}", -inf},
        // Half a unit above the largest float rounds to even: infinity.
        {"{\"v\":3.4028235677973366e38}", inf},
        {"{\"v\":3.4028235677973362e38}", max},
        {"{\"v\":3.4028235e38}", max},
        {"{\"v\":\"99999999999999999999999999999999999999999\"}", inf},
        {"{\"v\":1e-50}", 0.0f},
    };
    for (const Case& c : cases)
    {
        Parsed parsed(c.text);
        ASSERT_NE(parsed.reader, nullptr) << parsed.error.c_str();
        // No row expects 1, so a member that was not read fails.
        float v = 1.0f;
        parsed.reader->Transfer(v, "v");
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(JSONObjectReader, ZerosWithLargeExponentsAreZeros)
{
    // A zero stays zero whatever its exponent. The array holds the contrast: 10e40 and 1.0e-30
    // also have a 0 right before the e but are not zero.
    Parsed parsed("{\"a\":0e40,\"b\":-0.000e-300,\"c\":0E+99,\"s\":\"0e40\",\"t\":[10e40,1.0e-30]}");
    ASSERT_NE(parsed.reader, nullptr) << parsed.error.c_str();
    double a = 1, b = 1, c = 1;
    core::string text;
    dynamic_array<double> t(kMemTempAlloc);
    parsed.reader->Transfer(a, "a");
    parsed.reader->Transfer(b, "b");
    parsed.reader->Transfer(c, "c");
    parsed.reader->Transfer(text, "s");
    parsed.reader->Transfer(t, "t");
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    // Needed besides the comparison above, since -0.0 equals 0.0.
    EXPECT_TRUE(std::signbit(b));
    EXPECT_EQ(c, 0.0);
    EXPECT_STREQ(text.c_str(), "0e40");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], 10e40);
    EXPECT_EQ(t[1], 1.0e-30);
}

TEST(JSONObjectReader, NumbersKeepRapidJSONsKindsAndConvertExactly)
{
    Parsed parsed("{\"i\":-2147483648,\"u\":4294967295,\"i64\":-2147483649,\"u64\":18446744073709551615,"
                  "\"big\":18446744073709551616,\"frac\":0.1,\"many\":0.000000000000000000000000000000000000000,"
                  "\"digits\":99922222222222222222222222222222222222222222222222222222222222222222222222222999000000.5e205,"
                  "\"tiny\":1e-400,\"negzero\":-0.0}");
    ASSERT_NE(parsed.reader, nullptr) << parsed.error.c_str();
    // At the top level the current node is the root object. RapidJSON's operator[] asserts on an
    // unknown name, so each name used below must exist in the text.
    const JSONValue& root = *parsed.reader->GetCurrentNode();
    EXPECT_TRUE(root["i"].IsInt());
    EXPECT_EQ(root["i"].GetInt(), std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(root["u"].IsUint());
    // 4294967295 is the uint32 maximum and does not fit an int32. Likewise -2147483649 is one
    // below the int32 minimum and needs 64 bits.
    EXPECT_FALSE(root["u"].IsInt());
    EXPECT_TRUE(root["i64"].IsInt64());
    EXPECT_FALSE(root["i64"].IsInt());
    EXPECT_TRUE(root["u64"].IsUint64());
    // One more than the uint64 maximum, so the number becomes a double. It is 2 to the power 64,
    // which a double holds exactly.
    EXPECT_TRUE(root["big"].IsDouble());
    EXPECT_EQ(root["big"].GetDouble(), 18446744073709551616.0);
    EXPECT_EQ(root["frac"].GetDouble(), 0.1);
    EXPECT_EQ(root["many"].GetDouble(), 0.0);
    EXPECT_EQ(root["digits"].GetDouble(), 9.9922222222222222e290);
    // Too small a number becomes zero, while too large a one, such as 1e400, is a parse error.
    EXPECT_EQ(root["tiny"].GetDouble(), 0.0);
    EXPECT_TRUE(std::signbit(root["negzero"].GetDouble()));
}

TEST(JSONObjectReader, ReferencesAreInstanceIDsOnlyWhenAsked)
{
    const char* const text = R"({"ref": {"m_FileID": 42, "m_PathID": 0}, "list": [{"m_FileID": 7}, {"m_PathID": 3}]})";
    core::string error;
    for (const uint32_t flags : {0u, uint32_t(kJSONObjectReferences)})
    {
        SCOPED_TRACE(flags);
        JSONObjectReader* reader = JSONObjectReader::Create(text, std::strlen(text), error, flags);
        ASSERT_NE(reader, nullptr);
        PPtr<Object> reference;
        // Differs from the 42 in the text, so the check tells a kept ID from one that was read.
        reference.SetInstanceID(5);
        std::vector<PPtr<Object>> list;
        reader->Transfer(reference, "ref");
        // The list grows to two elements with or without the flag; only the IDs depend on it.
        reader->Transfer(list, "list");
        // Done before the checks, because a failing ASSERT_EQ leaves the test at once and would
        // skip it.
        JSONObjectReader::Destroy(reader);
        // Without the flag text cannot point a reference anywhere.
        EXPECT_EQ(reference.GetInstanceID(), flags != 0 ? 42 : 5);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].GetInstanceID(), flags != 0 ? 7 : 0);
        // A reference without its ID keeps what it held.
        EXPECT_EQ(list[1].GetInstanceID(), 0);
    }
    JSONObjectWriter writer(kJSONObjectReferences);
    PPtr<Object> written;
    written.SetInstanceID(-12);
    writer.Transfer(written, "ref");
    EXPECT_EQ(Print(writer, false), R"({"ref":{"m_FileID":-12,"m_PathID":0}})");
}
