// JsonText: RapidJSON and Python's json as the oracles of valid documents (values, member order
// and types: integers as long, reals as double), the lenient reader's answers
// to malformed text, the writer's escapes and numbers, and the nesting bound.
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Json/JsonText.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <vector>
#include <random>
#include <string>

namespace SpaceShooter::Testing
{
using votesting::Utf8;
}
namespace SpaceShooter::Testing
{
namespace
{
// Both Show overloads render a tree in one notation, so the tests compare the game's reader with
// an oracle, or with a literal, as plain strings. A mismatch in type, member order or nesting
// shows up as a text difference.
class JsonTextTest : public gametest::GameTest
{
protected:
    // A value tree as text: L12, D12.5 (%.17g), "text", true, null, [a,b],
    // {"k":v}.
    static std::string Show(vo::Vo2ZozObject* value)
    {
        // The null test must come first, because the class pointer is read through the value right
        // after it.
        if (value == nullptr)
            return "null";
        vo::ClassInfo* k = value->klass;
        char buffer[64];
        if (k == vo::corlib::Int64())
        {
            // The leading letter keeps the number types apart: 12 gives L12 and 12.0 gives D12,
            // which would otherwise both print as 12.
            std::snprintf(buffer, sizeof buffer, "L%lld", static_cast<long long>(*static_cast<int64_t*>(vo::Unbox(value))));
            return buffer;
        }
        if (k == vo::corlib::Double())
        {
            // Seventeen significant digits tell any two different doubles apart, so an error in
            // the last bit of a parsed number is caught.
            std::snprintf(buffer, sizeof buffer, "D%.17g", *static_cast<double*>(vo::Unbox(value)));
            return buffer;
        }
        if (k == vo::corlib::Boolean())
            return *static_cast<uint8_t*>(vo::Unbox(value)) != 0 ? "true" : "false";
        // The content goes out unescaped, quotes and line breaks included. That is enough for
        // comparison because the other renderers do the same.
        if (k == vo::corlib::String())
            return "\"" + Utf8(reinterpret_cast<vo::Vo2ZozString*>(value)) + "\"";
        if (k == vo::corlib::Dictionary())
        {
            std::string out = "{";
            // Members are taken in enumeration order and not sorted, which makes the order part of
            // what is compared.
            auto it = reinterpret_cast<JsonTextObject*>(value)->Begin();
            bool first = true;
            while (it.MoveNext())
            {
                out += (first ? "\"" : ",\"") + Utf8(it.Key()) + "\":" + Show(it.Value());
                first = false;
            }
            return out + "}";
        }
        // Any other class, such as a boxed 32-bit integer, becomes a question mark and fails the
        // comparison instead of being cast to a list.
        if (k != vo::ListClassGet(vo::corlib::Object()))
            return "?";
        auto* list = reinterpret_cast<JsonTextArray*>(value);
        std::string out = "[";
        for (int32_t i = 0; i < list->Count(); ++i)
            out += (i > 0 ? "," : "") + Show(list->At(i));
        return out + "]";
    }

    // The same text of RapidJSON's tree (numbers with a point are doubles).
    static std::string Show(const rapidjson::Value& v)
    {
        char buffer[64];
        if (v.IsNull())
            return "null";
        if (v.IsBool())
            return v.GetBool() ? "true" : "false";
        // RapidJSON flags an integer above the signed 64-bit maximum as neither Int64 nor Double,
        // so it would fall through to the array code below. Generator::Number prints its large
        // integers as signed, which keeps them in range.
        if (v.IsInt64())
        {
            std::snprintf(buffer, sizeof buffer, "L%lld", static_cast<long long>(v.GetInt64()));
            return buffer;
        }
        if (v.IsDouble())
        {
            std::snprintf(buffer, sizeof buffer, "D%.17g", v.GetDouble());
            return buffer;
        }
        // The length is passed explicitly, so a zero character inside a string would not cut it
        // short.
        if (v.IsString())
            return "\"" + std::string(v.GetString(), v.GetStringLength()) + "\"";
        if (v.IsObject())
        {
            std::string out = "{";
            bool first = true;
            for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m)
            {
                out += (first ? "\"" : ",\"") + std::string(m->name.GetString(), m->name.GetStringLength()) +
                       "\":" + Show(m->value);
                first = false;
            }
            return out + "}";
        }
        std::string out = "[";
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i)
            out += (i > 0 ? "," : "") + Show(v[i]);
        return out + "]";
    }

    // The text is passed as a zero-terminated string, so it cannot hold a zero character. A failed
    // read and a literal null both show as "null".
    static std::string ReadShown(const std::string& text) { return Show(JsonText_o::Read(vo::StringNew(text.c_str()))); }

    // A random valid document without exponents or repeated keys.
    struct Generator
    {
        std::mt19937 random;
        // Counts on through nested objects and later documents of the same generator, so k0, k1
        // and so on never repeat. A repeated key would make the oracles disagree with the reader
        // over which members remain.
        int32_t keys = 0;

        // Gives 0 to n - 1; n must be positive. The plain remainder makes a seed give the same
        // picks with any standard library, which the standard distributions do not promise.
        int32_t Pick(int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); }

        // Joins none to four pieces of JSON source. The escapes stay escapes here, for example a
        // backslash followed by n, so the readers under test have to decode them, including the
        // surrogate pair.
        std::string Text()
        {
            static const char* const pieces[] = {"a", "Zürich", "\\n", "\\t", "\\\"", "\\\\", "\\/", "\\u00e9",
                                                 "\\u20AC", "\\ud83d\\ude00", " ", "日本", "\\b\\f\\r", "x y"};
            std::string s = "\"";
            for (int32_t n = Pick(5); n > 0; --n)
                s += pieces[Pick(sizeof pieces / sizeof *pieces)];
            return s + "\"";
        }

        // Four shapes: small integers, integers over the whole 64-bit range, short reals and long
        // reals. Only the last two contain a point, and that decides whether the reader gives a
        // long or a double.
        std::string Number()
        {
            char buffer[64];
            switch (Pick(4))
            {
            case 0:
                std::snprintf(buffer, sizeof buffer, "%d", Pick(2000) - 1000);
                break;
            case 1:
                // Two 32-bit draws fill the upper and lower halves, and the signed cast spreads
                // the result over the full range of long, negatives included.
                std::snprintf(buffer, sizeof buffer, "%lld",
                              static_cast<long long>((static_cast<uint64_t>(random()) << 32) | random()));
                break;
            case 2:
                // The digits after the point are a separate number without padding: picks of 10012
                // and 7 give 12.7, not 12.007.
                std::snprintf(buffer, sizeof buffer, "%d.%d", Pick(20000) - 10000, Pick(1000));
                break;
            default:
                // Values lie within about 2198039 of zero and carry 17 decimals, up to 24
                // significant digits. That is more than a double holds, so the reader must round
                // correctly to match the oracle.
                std::snprintf(buffer, sizeof buffer, "%.17f", (static_cast<double>(random()) - 2147483648.0) / 977.0);
                break;
            }
            return buffer;
        }

        std::string Value(int32_t depth)
        {
            // Kinds 0 to 4 are scalars, 5 is an array and 6 an object. From depth 5 on only
            // scalars are picked, so the recursion ends with at most five containers inside each
            // other.
            const int32_t kind = Pick(depth > 4 ? 5 : 7);
            switch (kind)
            {
            case 0:
                return Text();
            case 1:
                return Number();
            case 2:
                return Pick(2) != 0 ? "true" : "false";
            case 3:
                return "null";
            case 4:
                return Number();
            case 5:
            {
                std::string s = "[";
                // The separator is left out after the last element, because the strict oracles
                // reject a trailing comma. A first pick of 0 gives an empty array.
                for (int32_t n = Pick(5); n > 0; --n)
                    s += Value(depth + 1) + (n > 1 ? (Pick(2) != 0 ? ", " : ",") : "");
                return s + "]";
            }
            default:
            {
                std::string s = "{";
                for (int32_t n = Pick(5); n > 0; --n)
                    s += "\"k" + std::to_string(keys++) + "\" : " + Value(depth + 1) + (n > 1 ? ",\n" : "");
                return s + "}";
            }
            }
        }
    };
};

TEST_F(JsonTextTest, ValidDocumentsReadAsRapidJsonReadsThem)
{
    Generator generator{std::mt19937(1234u)};
    for (int32_t n = 0; n < 300; ++n)
    {
        // Even rounds wrap the value in an object; odd rounds leave it bare, so scalars also occur
        // as whole documents.
        const std::string text = n % 2 == 0 ? "{\"root\": " + generator.Value(0) + "}" : generator.Value(0);
        rapidjson::Document oracle;
        // RapidJSON's default number parsing may be off in the last digits. The full-precision
        // flag is needed because Show prints enough digits to reveal that.
        oracle.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str());
        // Stops if the generator ever produces invalid JSON, since the oracle's tree would then
        // mean nothing.
        ASSERT_FALSE(oracle.HasParseError()) << text;
        ASSERT_EQ(ReadShown(text), Show(oracle)) << text;
    }
}

TEST_F(JsonTextTest, ValidDocumentsReadAsPythonsJsonReadsThem)
{
    Generator generator{std::mt19937(4321u)};
    std::vector<std::string> documents;
    // The process id keeps test processes that run at the same time from writing to the same file.
    const std::string path = "/tmp/dorod-json-text-oracle-" + std::to_string(::getpid()) + ".txt";
    {
        // The enclosing block ends the stream's life, so the file is flushed and closed before
        // Python opens it.
        std::ofstream out(path, std::ios::binary);
        for (int32_t n = 0; n < 200; ++n)
        {
            documents.push_back(generator.Value(0));
            // One document a line (the generator's line breaks sit between members).
            std::string line = documents.back();
            // A raw line break occurs only between members, where a space means the same. Inside
            // strings it is still the two-character escape, so the values do not change.
            for (char& c : line)
                if (c == '\n')
                    c = ' ';
            out << line << '\n';
        }
    }
    // The same notation as Show. The bool test comes before int because Python's bool is a
    // subclass of int and True would print as L1. Output goes out as UTF-8 bytes, independent of
    // the console's encoding.
    const std::string script =
        "import json,sys\n"
        "def show(v):\n"
        "  if v is None: return 'null'\n"
        "  if isinstance(v,bool): return 'true' if v else 'false'\n"
        "  if isinstance(v,int): return 'L%d' % v\n"
        "  if isinstance(v,float): return 'D%.17g' % v\n"
        "  if isinstance(v,str): return '\"'+v+'\"'\n"
        "  if isinstance(v,list): return '['+','.join(show(x) for x in v)+']'\n"
        "  return '{'+','.join('\"'+k+'\":'+show(x) for k,x in v.items())+'}'\n"
        "for line in open(sys.argv[1],encoding='utf-8'):\n"
        "  sys.stdout.buffer.write((show(json.loads(line))+'\\x1e').encode('utf-8'))\n";
    // The quoted here-document marker keeps the shell from expanding anything in the script, so
    // its quotes and backslashes reach Python unchanged.
    const std::string command = "python3 -c \"$(cat <<'PYEOF'\n" + script + "PYEOF\n)\" " + path;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        GTEST_SKIP() << "no python3";
    std::string output;
    char buffer[4096];
    // Reads to the end of the output before closing the pipe, so Python can finish writing however
    // much it prints.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    // A missing interpreter shows up here and not at popen, which only starts a shell; the shell
    // then exits with 127. Any nonzero status skips the test.
    const int status = ::pclose(pipe);
    std::remove(path.c_str());
    if (status != 0)
        GTEST_SKIP() << "python3 did not run";
    size_t at = 0;
    for (const std::string& document : documents)
    {
        // Each answer ends with a record separator (texts hold line breaks).
        const size_t end = output.find('\x1e', at);
        // A missing separator ends the test here, before the position is used to cut the text.
        ASSERT_NE(end, std::string::npos);
        ASSERT_EQ(ReadShown(document), output.substr(at, end - at)) << document;
        at = end + 1;
    }
}

TEST_F(JsonTextTest, MalformedTextReadsLeniently)
{
    // Each row pairs a text with its expected notation. In the row with {"a" 2} inside an array,
    // the object fails at the missing colon and gives null; the array then goes on with the 2,
    // takes the stray brace as another null, and reads the 3. 1e3 has no point, so it is parsed as
    // an integer and gives 0, while 1.5e3 is read as a real.
    const struct
    {
        const char* text;
        const char* value;
    } cases[] = {
        {"", "null"},
        {"   \t\n", "null"},
        {"[1, 2", "null"},
        {"{\"a\": 1 \"b\": 2}", "{\"a\":L1,\"b\":L2}"},
        {"[,,1,,2,]", "[L1,L2]"},
        {"[1, : 2]", "null"},
        {"[1, [2, :], 3]", "null"},
        {"[1, {\"a\" 2}, 3]", "[L1,null,L2,null,L3]"},
        {"{\"a\" 1}", "null"},
        {"[1, }, 2]", "[L1,null,L2]"},
        {"[nope]", "null"},
        {"[true false null]", "[true,false,null]"},
        {"\"a\\qb\"", "\"ab\""},
        {"\"open to the end", "\"open to the end\""},
        {"\"ends in \\", "\"ends in \""},
        {"\"\\u00e9\\u00C9\"", "\"éÉ\""},
        {"12", "L12"},
        {"12.0", "D12"},
        {"-", "L0"},
        {"1e3", "L0"},
        {"1.5e3", "D1500"},
        {"-7", "L-7"},
        {"9223372036854775807", "L9223372036854775807"},
        {"9223372036854775808", "L0"},
        {"-9223372036854775808", "L-9223372036854775808"},
        {"1.2.3", "D0"},
        {"5.", "D5"},
        {"-.5", "D-0.5"},
        {"1.5-", "D-1.5"},
        {"[1.5e999]", "[D0]"},
        {"{\"k\": 1, \"k\": 2, \"j\": 3}", "{\"k\":L2,\"j\":L3}"},
        {"True", "null"},
        {"[1] trailing", "[L1]"},
        // Unicode white space separates tokens.
        {"[1\u00a02\u30003]", "[L1,L2,L3]"},
        // A key is read from whatever character follows: its first is eaten.
        {"{1\":1}", "{\"\":L1}"},
        {"{x\":1}", "null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadShown(c.text), c.value) << c.text;
    EXPECT_EQ(JsonText_o::Read(nullptr), nullptr);
}

TEST_F(JsonTextTest, BadUnicodeEscapesFailTheWholeRead)
{
    // The rows cover too few digits, a wrong letter inside an array, the end of the text, and a
    // sign that a general number parser might accept. The nested rows show that the failure is not
    // turned into null by the enclosing value.
    for (const char* text : {"\"\\u12\"", "[\"\\u12G4\"]", "\"\\u", "{\"a\": \"\\u-123\"}"})
    {
        try
        {
            JsonText_o::Read(vo::StringNew(text));
            // Reached only when Read returns instead of throwing.
            ADD_FAILURE() << text << " read";
        }
        catch (const vo::ManagedException& failure)
        {
            EXPECT_EQ(failure.GetException()->klass, vo::corlib::FormatException()) << text;
        }
    }
}

TEST_F(JsonTextTest, DeepNestingIsCutAtTheBound)
{
    std::string text(300, '[');
    text += std::string(300, ']');
    // Of 300 nested arrays the first 256 are kept. The 257th reads as null, and the other 43
    // inside it are skipped along with it.
    std::string expected(256, '[');
    expected += "null" + std::string(256, ']');
    EXPECT_EQ(ReadShown(text), expected);

    // Far deeper, mixed, with brackets inside strings: no recursion beyond
    // the bound; the unterminated whole reads as null.
    std::string deep = "[";
    // Each pair of rounds opens an object and an array and adds a string, so with the outer
    // bracket 200001 levels are open and only one is closed.
    for (int32_t i = 0; i < 200000; ++i)
        deep += i % 2 == 0 ? "{\"]}\":[" : "\"[{\",";
    deep += "]";
    vo::Vo2ZozObject* value = JsonText_o::Read(vo::StringNew(deep.c_str()));
    EXPECT_EQ(value, nullptr);
    // The cut value is skipped to its balanced end and the text after it
    // read on.
    const std::string inner = std::string(300, '[') + "\"]]\"" + std::string(300, ']');
    // The added outer array uses one level, so 255 of the inner ones fit and the next becomes
    // null. The skip must ignore the brackets in the quoted text; otherwise it would stop too
    // early and the 7 would not land in the outermost array.
    EXPECT_EQ(ReadShown("[" + inner + ", 7]"), "[" + std::string(255, '[') + "null" + std::string(255, ']') + ",L7]");
}

TEST_F(JsonTextTest, WritesCompactTextWithTheEscapes)
{
    JsonTextObject* root = JsonTextObject::New();
    JsonTextArray* list = JsonTextArray::New();
    const int64_t one = 1;
    list->Add(vo::Box(vo::corlib::Int64(), &one));
    list->Add(nullptr);
    const uint8_t yes = 1;
    root->Set(vo::StringNew("list"), list);
    root->Set(vo::StringNew("none"), nullptr);
    root->Set(vo::StringNew("flag"), vo::Box(vo::corlib::Boolean(), &yes));
    // Covers the edges of the escape rule: a tab and a line break with short forms, 1 and 127 as
    // numbered escapes, an accented letter beyond 127, and a slash that stays as it is.
    root->Set(vo::StringNew("text"), vo::StringNew("a\tb\xc3\xa9/\"\\\x01\x7f\n"));
    // An overwritten member keeps its place.
    root->Set(vo::StringNew("none"), vo::StringNew("now"));
    EXPECT_EQ(Utf8(JsonText_o::Write(root)),
              "{\"list\":[1,null],\"none\":\"now\",\"flag\":true,\"text\":\"a\\tb\\u00E9/\\\"\\\\\\u0001\\u007F\\n\"}");

    const char16_t letter = u'Q';
    // Boxed below under its enum class, so the writer gives the name "Dying" and not the number.
    const int32_t dying = kEntityDying;
    // 200 would come out as -56 if the byte were treated as signed; in the same way the largest
    // unsigned 64-bit value below would come out as -1.
    const uint8_t byte = 200;
    const int16_t shortValue = -300;
    const uint64_t big = 18446744073709551615ull;
    const double half = 0.5;
    JsonTextArray* values = JsonTextArray::New();
    values->Add(vo::Box(vo::corlib::Char(), &letter));
    values->Add(vo::Box(EntityState_v::vo_Class(), &dying));
    values->Add(vo::Box(vo::corlib::Byte(), &byte));
    values->Add(vo::Box(vo::corlib::Int16(), &shortValue));
    values->Add(vo::Box(vo::corlib::UInt64(), &big));
    values->Add(vo::Box(vo::corlib::Double(), &half));
    EXPECT_EQ(Utf8(JsonText_o::Write(values)), "[\"Q\",\"Dying\",200,-300,18446744073709551615,0.5]");
    EXPECT_EQ(Utf8(JsonText_o::Write(nullptr)), "null");
}

TEST_F(JsonTextTest, FloatsComeBackAsDoublesOrIntegers)
{
    const struct
    {
        float value;
        const char* text;
        // The text is the short form of the float, so 0.1 reads back as the double nearest to 0.1
        // and not as the widened float. 3 and 1E+20 have no point and are read as integers; the
        // second does not parse and gives 0.
        const char* back;
    } cases[] = {{0.1f, "0.1", "D0.10000000000000001"}, {3.0f, "3", "L3"}, {-2.5f, "-2.5", "D-2.5"},
                 {1e20f, "1E+20", "L0"}};
    for (const auto& c : cases)
    {
        vo::Vo2ZozString* text = JsonText_o::Write(vo::Box(vo::corlib::Single(), &c.value));
        EXPECT_EQ(Utf8(text), c.text);
        EXPECT_EQ(Show(JsonText_o::Read(text)), c.back) << c.text;
    }
    // The class library's texts of NaN and the infinities read back as null.
    for (double unusual : {std::nan(""), HUGE_VAL, -HUGE_VAL})
    {
        vo::Vo2ZozString* text = JsonText_o::Write(vo::Box(vo::corlib::Double(), &unusual));
        EXPECT_TRUE(Utf8(text) == "NaN" || Utf8(text) == "Infinity" || Utf8(text) == "-Infinity") << Utf8(text);
        // "-Infinity" starts like a number, has no point and does not parse, so it gives the
        // integer 0. The other two words are unknown to the reader and give null.
        EXPECT_EQ(Show(JsonText_o::Read(text)), Utf8(text)[0] == '-' ? "L0" : "null") << Utf8(text);
    }
}

TEST_F(JsonTextTest, WrittenTreesReadBackTheSame)
{
    Generator generator{std::mt19937(99u)};
    for (int32_t n = 0; n < 100; ++n)
    {
        // The first read only supplies a tree. What is compared is that tree and the one read from
        // its own written text.
        vo::Vo2ZozObject* tree = JsonText_o::Read(vo::StringNew(generator.Value(0).c_str()));
        vo::Vo2ZozString* text = JsonText_o::Write(tree);
        EXPECT_EQ(Show(JsonText_o::Read(text)), Show(tree)) << Utf8(text);
    }
}
} // namespace
} // namespace SpaceShooter::Testing
