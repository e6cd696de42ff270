// The JSON parser: the value tree, its leniency, its errors at the end of
// the input, and the limits that keep hostile text from recursing deep or
// looping.
#include "Managed/SkeletalAnimation/Core/Json.h"
#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace SkeletalAnimation::Testing
{
namespace
{
// Parse runs a text through a string reader, and Show flattens the resulting tree so that one
// string comparison checks its shape, order and values together.
class JsonTest : public SkeletonTest
{
protected:
    vo::Vo2ZozObject* Parse(const std::string& text) { return Json_o::Deserialize(vo::New<vo::StringReader_o>(S(text.c_str()))); }
    // A compact text of the tree: {k:v,...}, [a,...], "s", numbers, true,
    // false, null.
    static std::string Show(vo::Vo2ZozObject* value)
    {
        if (value == nullptr)
            return "null";
        vo::ClassInfo* k = value->klass;
        if (k == vo::corlib::String())
            return "\"" + votesting::Utf8(reinterpret_cast<vo::Vo2ZozString*>(value)) + "\"";
        // Nine significant digits tell any two floats apart, so a rounding error can't hide. That
        // is why 0.1 shows as 0.100000001.
        if (k == vo::corlib::Single())
        {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.9g", *static_cast<float*>(vo::Unbox(value)));
            return buffer;
        }
        if (k == vo::corlib::Boolean())
            return *static_cast<uint8_t*>(vo::Unbox(value)) ? "true" : "false";
        if (k == JsonObject::New()->klass)
        {
            std::string out = "{";
            auto it = reinterpret_cast<JsonObject*>(value)->Begin();
            bool first = true;
            while (it.MoveNext())
            {
                out += (first ? "" : ",") + votesting::Utf8(it.Key()) + ":" + Show(it.Value());
                first = false;
            }
            return out + "}";
        }
        // Whatever is left is taken for a list without a check. That holds for the parser's trees,
        // whose other kinds are all handled above.
        JsonArray* list = reinterpret_cast<JsonArray*>(value);
        std::string out = "[";
        for (int32_t i = 0; i < list->Count(); ++i)
            out += (i ? "," : "") + Show(list->At(i));
        return out + "]";
    }
};

TEST_F(JsonTest, BuildsTheValueTree)
{
    struct Case
    {
        const char* text;
        const char* tree;
    };
    // Each text stands beside the tree it must give. 16777217 is 2^24 + 1, which a float can't
    // hold, hence 16777216. The texts cut off after a space give null because the white space is
    // consumed first; without that space the end would raise.
    const Case cases[] = {
        {R"({"a": 1, "b": [true, false, null], "c": "x"})", R"({a:1,b:[true,false,null],c:"x"})"},
        {R"({"a": 1, "b": 2, "a": 3})", "{a:3,b:2}"}, // first place, last value
        {"[1, 2, 3]", "[1,2,3]"},
        {"[1 2 3]", "[1,2,3]"},
        {"[1,,, 2]", "[1,2]"},
        {"{\"a\" : 1 \"b\": 2}", "{a:1,b:2}"},
        {"16777217", "16777216"},
        {"[-1.5e2, 0.1, 2E-3]", "[-150,0.100000001,0.00200000009]"},
        {"[1.2.3, 1e400]", "[0,0]"}, // unparsable words are 0
        {R"(["\/\u0041\"\\\b\f\n\r\t\q"])", "[\"/A\"\\\b\f\n\r\t\"]"},
        {"\"cut off", "\"cut off\""},
        {"[1] trailing text", "[1]"},
        {"{\"a\": nope}", "{a:null}"}, // an unknown word as a value is null
        {"{nope}", "null"},             // where a member or element starts, it drops the container
        {"[1, nope]", "null"},
        {"[1 : 2]", "null"},     // a colon for an element drops the array
        {"{\"a\" 1}", "null"},
        {"[1 ", "null"},
        {"{\"a\": 1 ", "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(Parse(c.text)), c.tree) << c.text;
    // A null reader gives null and not an error.
    EXPECT_EQ(Json_o::Deserialize(nullptr), nullptr);
}

TEST_F(JsonTest, TheEndOfInputWhereACharacterIsNeededRaises)
{
    for (const char* text : {"{\"a\": 1", "[1,", "[", "\"\\u00"})
        EXPECT_EQ(RaisedClass([&] { Parse(text); }), "System.OverflowException") << text;
    // Here the text goes on, but z is no hex digit, so the error is one of format and not of a
    // missing character.
    EXPECT_EQ(RaisedClass([&] { Parse("\"\\u00zz\""); }), "System.FormatException");
}

TEST_F(JsonTest, TheParserDisposesTheReader)
{
    vo::TextReader_o* reader = vo::New<vo::StringReader_o>(S("[1] [2]"));
    Json_o::Deserialize(reader);
    // " [2]" was still unread after the first value, so -1 here comes from the reader being
    // disposed and not from reaching the end.
    EXPECT_EQ(reader->Peek(), -1);
    vo::TextReader_o* failing = vo::New<vo::StringReader_o>(S("[1,"));
    EXPECT_NE(RaisedClass([&] { Json_o::Deserialize(failing); }), "");
    EXPECT_EQ(failing->Peek(), -1);
}

// Read from a file, the parser meets its text one 4096-byte buffer at a
// time: numbers, words and strings cut by a buffer's edge read whole.
TEST_F(JsonTest, AFileReadsAsItsTextAcrossBufferEdges)
{
    const std::string path = ::testing::TempDir() + "json_edges.json";
    const std::string body = "12345.5, true, \"caf\xC3\xA9 au lait\", null, -0.25e1]";
    for (size_t shift = 0; shift < 16; ++shift)
    {
        // The bracket and the padding fill 4096 - shift bytes, so the buffer's edge falls shift
        // bytes into the body. Shift 3 splits 12345.5 into 123 and 45.5, and shifts 10 to 12 split
        // true.
        const std::string text = "[" + std::string(4096 - 1 - shift, ' ') + body;
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        vo::Vo2ZozObject* fromFile = Json_o::Deserialize(vo::New<vo::StreamReader_o>(S(path.c_str())));
        // The file must match both the same text read from memory and a fixed tree, so a mistake
        // common to both readers would still show.
        EXPECT_EQ(Show(fromFile), Show(Parse(text))) << "shift " << shift;
        EXPECT_EQ(Show(fromFile), "[12345.5,true,\"caf\xC3\xA9 au lait\",null,-2.5]") << "shift " << shift;
    }
    std::remove(path.c_str());
}

TEST_F(JsonTest, DeepNestingIsCutAt512Levels)
{
    // Gives depth opening brackets and as many closing ones: nested(2) is [[]].
    auto nested = [](int32_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    vo::Vo2ZozObject* value = Parse(nested(513));
    // The value starts at level 1 and moves one level in on each pass, so after 511 passes it is
    // the list of level 512.
    for (int32_t level = 1; level < 512; ++level)
    {
        JsonArray* list = reinterpret_cast<JsonArray*>(value);
        ASSERT_NE(list, nullptr) << level;
        ASSERT_EQ(list->Count(), 1) << level;
        value = list->At(0);
    }
    JsonArray* innermost = reinterpret_cast<JsonArray*>(value); // level 512 holds the cut value
    ASSERT_NE(innermost, nullptr);
    // The cut value still counts as an element: it is present as null, not left out.
    ASSERT_EQ(innermost->Count(), 1);
    EXPECT_EQ(innermost->At(0), nullptr);
    // At exactly 512 levels nothing is cut: 512 opening and 512 closing brackets make 1024
    // characters, and a null would add four more.
    EXPECT_EQ(Show(reinterpret_cast<JsonArray*>(Parse(nested(512)))).size(), 1024u);

    // Far deeper text is skipped without recursing, strings and all.
    const std::string deep = std::string(200000, '[') + "\"]\\\"\"" + std::string(200000, ']');
    // The innermost string holds a closing bracket and an escaped quote. Counting either would end
    // the skip at the wrong place, and 7 would not be the second element of the outer list.
    JsonArray* outer = reinterpret_cast<JsonArray*>(Parse("[" + deep + ", 7]"));
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->Count(), 2);
    EXPECT_EQ(Show(outer->At(1)), "7");
}

TEST_F(JsonTest, SerializeWritesCompactText)
{
    auto text = [](vo::Vo2ZozObject* v) { return votesting::Utf8(Json_o::Serialize(v)); };
    EXPECT_EQ(text(Parse(R"({"a": ["x", true, null]})")), R"({"a":["x",true,null]})");
    // The size confirms that there is no white space and nothing after the last brace.
    EXPECT_EQ(text(Parse(R"({"a": ["x", true, null]})")).size(), 21u);
    EXPECT_EQ(text(Parse("{}")), "{}");
    EXPECT_EQ(text(Parse("[]")), "[]");
    EXPECT_EQ(text(S("\t\u00e9\"\\\b\f\n\r\x01/")), R"("\t\u00e9\"\\\b\f\n\r\u0001/")");
    // The two halves of one character above U+FFFF are escaped separately.
    const char16_t pair[] = {0xD83D, 0xDE00};
    EXPECT_EQ(text(vo::StringNewUTF16(pair, 2)), R"("\ud83d\ude00")");
    const char16_t c = u'q';
    EXPECT_EQ(text(vo::Box(vo::corlib::Char(), &c)), R"("q")");
    // The parser makes no Int32, so this covers the branch for numbers that are written by their
    // ordinary text form.
    const int32_t i = -12;
    EXPECT_EQ(text(vo::Box(vo::corlib::Int32(), &i)), "-12");
    // The plain form covers exponents from -4 to 8 for a float. So 0.001 and 100 stay plain, while
    // -0.00001, with exponent -5, and 1e20 take the E form.
    EXPECT_EQ(text(Parse("[1.5, 0.1, 16777217, -0.00001, 1e20, 3.4028235e38, 0.001, 100]")),
              "[1.5,0.1,16777216,-1E-05,1E+20,3.4028235E+38,0.001,100]");
    EXPECT_EQ(text(nullptr), "null");
}
// Python's json module reads the writer's text back and writes it again in
// the same compact form: the same values, so every escape and number is
// standard JSON.
TEST_F(JsonTest, PythonReadsTheWritersText)
{
    // Without an executable interpreter at this path the test is skipped, not failed.
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/python3 is missing";
    const char16_t units[] = {u'a', 0x7F, 0xE9, 0x1F, 0xD83D, 0xDE00, u'"', u'\\', u'/'};
    JsonObject* root = reinterpret_cast<JsonObject*>(
        Parse(R"({"n": [1.5, -0.25, 16777217, 1e-7, 3e38, 0.1, 100, -0], "t": [true, false, null], "e": {}, "l": []})"));
    // The string is set directly so that its units don't depend on the parser's own escapes. As a
    // new name it goes last, which is where the expected texts have it.
    root->Set(S("s"), vo::StringNewUTF16(units, 9));
    const std::string text = votesting::Utf8(Json_o::Serialize(reinterpret_cast<vo::Vo2ZozObject*>(root)));
    const std::string path = ::testing::TempDir() + "skel2-writer.json";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
    // The separators drop the spaces that json.dumps puts in by default, and the empty end drops
    // the final newline, so the output can be compared as it is.
    const std::string command = "/usr/bin/python3 -c \"import json,sys; print(json.dumps(json.load(open(sys.argv[1])), "
                                "separators=(',', ':')), end='')\" '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string echoed;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        echoed.append(buffer, n);
    // A zero status shows that Python accepted the text; a decoding error would end it with
    // another one. The pipe is read to its end first.
    EXPECT_EQ(pclose(pipe), 0);
    std::remove(path.c_str());
    // Python spells exponents in lower case and reads -0 as the integer 0.
    EXPECT_EQ(echoed, R"({"n":[1.5,-0.25,16777216,1e-07,3e+38,0.1,100,0],"t":[true,false,null],"e":{},"l":[],)"
                      R"("s":"a\u007f\u00e9\u001f\ud83d\ude00\"\\/"})");
    // The writer's own text is checked too, because Python's echo would hide the upper-case E and
    // the sign of -0.
    EXPECT_EQ(text, R"({"n":[1.5,-0.25,16777216,1E-07,3E+38,0.1,100,-0],"t":[true,false,null],"e":{},"l":[],)"
                    R"("s":"a\u007f\u00e9\u001f\ud83d\ude00\"\\/"})");
}
} // namespace
} // namespace SkeletalAnimation::Testing
