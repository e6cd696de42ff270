#include "Runtime/Serialize/JSONObjectReader.h"

#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// A JSON number that is not an integer of the destination's signedness:
// through its double value, truncated toward zero to an unsigned 32-bit
// integer (negative values give 0, values of 2^32 and more all ones).
uint32_t TruncateToUnsigned32(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967296.0)
        return 0xffffffffu;
    return static_cast<uint32_t>(value);
}

// A double narrowed to float the way IEEE rounds it: values beyond the
// float range become infinities of their sign (a plain conversion of such a
// value is undefined in C++), NaN stays NaN.
float NarrowToFloat(double value)
{
    constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
    if (value > kMax || value < -kMax)
    {
        // Values that round down to the largest float keep it.
        float nearest = value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
        double halfUlp = std::ldexp(1.0, 127 - 24);
        if (std::fabs(value) < kMax + halfUlp)
            return nearest;
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

// The leading decimal integer of a text (an optional sign, then digits),
// kept to its low 64 bits; 0 when the text does not start with one.
uint64_t LeadingInteger(const char* text, size_t length)
{
    size_t i = 0;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+'))
    {
        negative = text[i] == '-';
        ++i;
    }
    uint64_t value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    return negative ? 0 - value : value;
}

// The decimal text of a float: an optional sign, digits, optionally a point
// and digits; no exponent, and reading stops at the first other character.
float LeadingDecimal(const char* text, size_t length)
{
    size_t i = 0;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+'))
    {
        negative = text[i] == '-';
        ++i;
    }
    double value = 0.0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10.0 + (text[i] - '0');
    if (i < length && text[i] == '.')
    {
        double scale = 0.1;
        for (++i; i < length && text[i] >= '0' && text[i] <= '9'; ++i, scale *= 0.1)
            value += (text[i] - '0') * scale;
    }
    return NarrowToFloat(negative ? -value : value);
}

// Numbers reach the document through this handler: the parser hands each
// number over as its text (RapidJSON's own decimal conversion is not exact,
// and its exact mode has faults of its own on zeros and huge exponents) and
// the text is converted here with the standard library's correctly rounded
// conversion, into the same kinds RapidJSON gives: a negative integer that
// fits 32 bits is Int, a non-negative one Uint, wider ones Int64 or Uint64,
// integers beyond 64 bits and all other numbers Double. Everything else
// goes to the document unchanged.
//
// The parser validates the text's bytes but decodes an escaped low
// surrogate with no high one before it ("\udc00") into the three bytes of
// that code point, which are not UTF-8: a string or key holding them is
// refused as an invalid surrogate pair, as the text's own bytes would be,
// rather than read and later written out as a file that no longer reads.
struct NumberConvertingHandler
{
    JSONDocument& document;
    bool loneSurrogate = false;

    // The UTF-8 form of U+D800-U+DFFF: 0xED, then 0xA0-0xBF.
    bool HoldsLoneSurrogate(const char* str, rapidjson::SizeType length)
    {
        if (length < 3)
            return false;
        const char* end = str + length;
        for (const char* at = str; (at = static_cast<const char*>(std::memchr(at, 0xED, size_t(end - at)))) != nullptr;)
        {
            if (++at == end)
                return false;
            if (static_cast<unsigned char>(*at) >= 0xA0)
            {
                loneSurrogate = true;
                return true;
            }
        }
        return false;
    }

    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned u) { return document.Uint(u); }
    bool Int64(int64_t i) { return document.Int64(i); }
    bool Uint64(uint64_t u) { return document.Uint64(u); }
    bool Double(double d) { return document.Double(d); }
    bool String(const char* str, rapidjson::SizeType length, bool copy)
    {
        return !HoldsLoneSurrogate(str, length) && document.String(str, length, copy);
    }
    bool StartObject() { return document.StartObject(); }
    bool Key(const char* str, rapidjson::SizeType length, bool copy)
    {
        return !HoldsLoneSurrogate(str, length) && document.Key(str, length, copy);
    }
    bool EndObject(rapidjson::SizeType count) { return document.EndObject(count); }
    bool StartArray() { return document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { return document.EndArray(count); }

    bool RawNumber(const char* str, rapidjson::SizeType length, bool)
    {
        const char* end = str + length;
        const bool negative = length != 0 && str[0] == '-';
        const char* digits = negative ? str + 1 : str;
        if (digits != end && (digits[0] == 'N' || digits[0] == 'I'))
        {
            if (digits[0] == 'N')
                return document.Double(std::numeric_limits<double>::quiet_NaN());
            return document.Double(negative ? -std::numeric_limits<double>::infinity()
                                            : std::numeric_limits<double>::infinity());
        }
        bool integral = true;
        for (const char* c = digits; c != end; ++c)
            if (*c == '.' || *c == 'e' || *c == 'E')
                integral = false;
        if (integral)
        {
            if (negative)
            {
                int64_t value = 0;
                if (std::from_chars(str, end, value).ec == std::errc())
                {
                    if (value >= std::numeric_limits<int32_t>::min())
                        return document.Int(static_cast<int32_t>(value));
                    return document.Int64(value);
                }
            }
            else
            {
                uint64_t value = 0;
                if (std::from_chars(str, end, value).ec == std::errc())
                {
                    if (value <= std::numeric_limits<uint32_t>::max())
                        return document.Uint(static_cast<uint32_t>(value));
                    return document.Uint64(value);
                }
            }
        }
        double value = 0.0;
        std::from_chars_result result = std::from_chars(str, end, value, std::chars_format::general);
        if (result.ec == std::errc::result_out_of_range)
            value = OutOfRangeValue(negative, digits, end);
        return document.Double(value);
    }

    // A text whose value is beyond the doubles: infinity when its magnitude
    // is at least 1, else a zero, of its sign.
    static double OutOfRangeValue(bool negative, const char* digits, const char* end)
    {
        // The decimal exponent of the first significant digit.
        long position = 0;
        bool seenPoint = false;
        bool found = false;
        const char* c = digits;
        for (; c != end && *c != 'e' && *c != 'E'; ++c)
        {
            if (*c == '.')
            {
                seenPoint = true;
                continue;
            }
            if (!found && *c != '0')
                found = true;
            if (found && !seenPoint)
                ++position;
            else if (!found && seenPoint)
                --position;
        }
        long exponent = 0;
        if (c != end)
        {
            ++c;
            bool exponentNegative = c != end && *c == '-';
            if (c != end && (*c == '-' || *c == '+'))
                ++c;
            for (; c != end && exponent < 100000; ++c)
                exponent = exponent * 10 + (*c - '0');
            if (exponentNegative)
                exponent = -exponent;
        }
        const double magnitude = found && position + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }
};

// Iterative: nesting depth is bounded by memory, not by the thread's stack.
// Validated encoding: JSON text is UTF-8, and strings that are not are
// refused rather than handed on as they are. Numbers as text: converted
// exactly by NumberConvertingHandler.
constexpr unsigned kParseFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNanAndInfFlag |
                                 rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseNumbersAsStringsFlag;
} // namespace

JSONObjectReader::JSONObjectReader(const char* text, size_t length, uint32_t flags, bool inSitu)
    : TransferBase(flags),
      m_CurrentTypeName(nullptr),
      m_DidReadLastProperty(false),
      m_CurrentNode(nullptr),
      m_Versions(kMemTempAlloc),
      m_ArrayPosition(0),
      m_TextCopy(nullptr),
      m_Document(nullptr, 1024),
      m_ParseErrorCode(0),
      m_ParseErrorOffset(0)
{
    m_Versions.reserve(64);
    m_Versions.push_back({-1, 0});

    // Both kinds of parse work on a zero-terminated private copy, in situ:
    // the decoded strings are written back into it (the copy is the reader's
    // own, so the caller sees no difference between the two).
    (void)inSitu;
    m_TextCopy = static_cast<char*>(MemoryAllocate(length + 1, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    if (m_TextCopy == nullptr)
    {
        m_ParseErrorCode = rapidjson::kParseErrorTermination;
        return;
    }
    if (length != 0)
        std::memcpy(m_TextCopy, text, length);
    m_TextCopy[length] = '\0';

    JSONTempAllocator stackAllocator;
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JSONTempAllocator> parser(&stackAllocator, 1024);
    rapidjson::ParseResult result;
    auto generator = [&](JSONDocument& document) {
        NumberConvertingHandler handler{document};
        rapidjson::GenericInsituStringStream<rapidjson::UTF8<>> stream(m_TextCopy);
        result = parser.Parse<kParseFlags>(stream, handler);
        if (handler.loneSurrogate)
            result.Set(rapidjson::kParseErrorStringUnicodeSurrogateInvalid, result.Offset());
        return !result.IsError();
    };
    m_Document.Populate(generator);
    if (result.IsError())
    {
        m_ParseErrorCode = result.Code();
        m_ParseErrorOffset = result.Offset();
        return;
    }
    m_CurrentNode = &m_Document;
}

JSONObjectReader::~JSONObjectReader()
{
    // In situ the document's strings point into the copy; the document
    // frees its pool without reading them.
    MemoryFree(m_TextCopy, kMemTempAlloc);
}

JSONObjectReader* JSONObjectReader::Create(const char* text, size_t length, core::string& error, uint32_t flags)
{
    void* memory = MemoryAllocate(sizeof(JSONObjectReader), alignof(JSONObjectReader) < 16 ? 16 : alignof(JSONObjectReader),
                                  kMemTempAlloc, 0, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        error.assign("JSON parse error: Unknown error.");
        return nullptr;
    }
    JSONObjectReader* reader = new (memory) JSONObjectReader(text, length, flags | kIgnoreOwnerReferences, true);
    if (reader->m_ParseErrorCode != 0)
    {
        int code = reader->m_ParseErrorCode;
        const char* message = code <= rapidjson::kParseErrorUnspecificSyntaxError
                                  ? rapidjson::GetParseError_En(static_cast<rapidjson::ParseErrorCode>(code))
                                  : "Unknown error.";
        Destroy(reader);
        char text2[256];
        std::snprintf(text2, sizeof(text2), "JSON parse error: %s", message);
        error.assign(text2);
        return nullptr;
    }
    if (!reader->m_Document.IsObject())
    {
        Destroy(reader);
        error.assign("JSON must represent an object type.");
        return nullptr;
    }
    return reader;
}

void JSONObjectReader::Destroy(JSONObjectReader* reader)
{
    if (reader == nullptr)
        return;
    reader->~JSONObjectReader();
    MemoryFree(reader, kMemTempAlloc);
}

const JSONValue* JSONObjectReader::FindMemberInNode(const JSONValue* node, const char* name)
{
    if (node == nullptr)
        return nullptr;
    if (node->IsObject())
    {
        if (name == nullptr)
            return nullptr;
        size_t length = std::strlen(name);
        for (JSONValue::ConstMemberIterator it = node->MemberBegin(); it != node->MemberEnd(); ++it)
        {
            if (it->name.GetStringLength() == length && std::memcmp(it->name.GetString(), name, length) == 0)
                return &it->value;
        }
        return nullptr;
    }
    if (node->IsArray())
    {
        // Past the last element there is nothing: the position stays.
        if (m_ArrayPosition >= node->Size())
            return nullptr;
        return &(*node)[m_ArrayPosition++];
    }
    return nullptr;
}

const JSONValue* JSONObjectReader::FindMember(const JSONValue* node, const char* name)
{
    const JSONValue* found = FindMemberInNode(node, name);
    if (found != nullptr || m_CurrentTypeName == nullptr || name == nullptr)
        return found;
    size_t count = 0;
    const char* const* formerNames = FindFieldRenames(m_CurrentTypeName, name, count);
    for (size_t i = 0; i < count; ++i)
    {
        found = FindMemberInNode(node, formerNames[i]);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

int JSONObjectReader::GetSerializedVersion()
{
    VersionEntry& top = m_Versions.back();
    if (top.version != -1)
        return top.version;
    top.version = 1;
    if (m_CurrentNode != nullptr && m_CurrentNode->IsObject())
    {
        JSONValue::ConstMemberIterator it = m_CurrentNode->FindMember("serializedVersion");
        if (it != m_CurrentNode->MemberEnd())
        {
            const JSONValue& value = it->value;
            if (value.IsInt())
                top.version = value.GetInt();
            else if (value.IsNumber())
                top.version = static_cast<int32_t>(TruncateToUnsigned32(value.GetDouble()));
            else if (value.IsString())
                top.version = static_cast<int32_t>(LeadingInteger(value.GetString(), value.GetStringLength()));
        }
    }
    return top.version;
}

void JSONObjectReader::LogUnexpectedNodeType()
{
    LogString("Unexpected node type.", __FILE__, __LINE__, kLogModeError);
}

bool JSONObjectReader::ReadBool(const JSONValue& node)
{
    if (node.IsBool())
        return node.GetBool();
    if (node.IsInt64())
        return node.GetInt64() != 0;
    if (node.IsUint64())
        return node.GetUint64() != 0;
    if (node.IsNumber())
        return node.GetDouble() != 0.0;
    if (node.IsString())
        return node.GetStringLength() == 4 && std::memcmp(node.GetString(), "true", 4) == 0;
    return false;
}

int32_t JSONObjectReader::ReadSigned32(const JSONValue& node)
{
    if (node.IsInt())
        return node.GetInt();
    if (node.IsNumber())
        return static_cast<int32_t>(TruncateToUnsigned32(node.GetDouble()));
    if (node.IsString())
        return static_cast<int32_t>(LeadingInteger(node.GetString(), node.GetStringLength()));
    return 0;
}

uint32_t JSONObjectReader::ReadUnsigned32(const JSONValue& node, bool literalsAsBits)
{
    if (node.IsUint())
        return node.GetUint();
    if (node.IsNumber())
        return TruncateToUnsigned32(node.GetDouble());
    if (node.IsString())
        return static_cast<uint32_t>(LeadingInteger(node.GetString(), node.GetStringLength()));
    if (node.IsBool() && literalsAsBits)
        return node.GetBool() ? 1 : 0;
    return 0;
}

float JSONObjectReader::ReadFloat(const JSONValue& node)
{
    if (node.IsNumber())
        return NarrowToFloat(node.GetDouble());
    if (node.IsString())
        return LeadingDecimal(node.GetString(), node.GetStringLength());
    return 0.0f;
}

double JSONObjectReader::ReadDouble(const JSONValue& node)
{
    if (node.IsNumber())
        return node.GetDouble();
    if (node.IsString())
        return LeadingDecimal(node.GetString(), node.GetStringLength());
    return 0.0;
}

void JSONObjectReader::ReadInteger64(const JSONValue& node, void* data)
{
    uint64_t bits = 0;
    if ((GetCurrentMetaFlags() & kJSONInt64AsHexString) != 0 && node.IsString())
    {
        // Up to 16 digits, two a byte in memory order; a shorter text fills
        // the leading bytes it has, a text with another character none.
        unsigned char bytes[8] = {};
        size_t byteCount = node.GetStringLength() / 2;
        HexStringToBytes(node.GetString(), byteCount < 8 ? byteCount : 8, bytes);
        std::memcpy(&bits, bytes, sizeof(bits));
    }
    else if (node.IsInt64())
        bits = static_cast<uint64_t>(node.GetInt64());
    else if (node.IsUint64())
        bits = node.GetUint64();
    else if (node.IsNumber())
        bits = TruncateToUnsigned32(node.GetDouble());
    else if (node.IsString())
        bits = LeadingInteger(node.GetString(), node.GetStringLength());
    std::memcpy(data, &bits, sizeof(bits));
}

void JSONObjectReader::ReadString(const JSONValue& node, core::string& out)
{
    char text[512];
    if (node.IsString())
        out.assign(node.GetString(), node.GetStringLength());
    else if (node.IsInt())
        out.assign(text, static_cast<size_t>(std::snprintf(text, sizeof(text), "%i", node.GetInt())));
    else if (node.IsUint())
        out.assign(text, static_cast<size_t>(std::snprintf(text, sizeof(text), "%u", node.GetUint())));
    else if (node.IsInt64())
        out.assign(text, static_cast<size_t>(std::snprintf(text, sizeof(text), "%lli", static_cast<long long>(node.GetInt64()))));
    else if (node.IsUint64())
        out.assign(text, static_cast<size_t>(std::snprintf(text, sizeof(text), "%llu",
                                                            static_cast<unsigned long long>(node.GetUint64()))));
    else if (node.IsNumber())
    {
        // "%f" of the largest double (and of infinity and NaN) fits the buffer.
        out.assign(text, static_cast<size_t>(std::snprintf(text, sizeof(text), "%f", node.GetDouble())));
    }
    else if (node.IsBool())
        out.assign(node.GetBool() ? "true" : "false");
    else
        out.assign("", 0);
}
