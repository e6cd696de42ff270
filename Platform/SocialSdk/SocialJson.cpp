/*
 * Turns JSON text into a JsonValue tree and a tree back into text. ParseSocialJson runs a
 * recursive-descent reader: Value looks at the first byte, leaves strings, numbers and literals to
 * their own readers and calls itself for array items and object members. These steps share one
 * cursor, which only moves forward, and one error text; the first failure fills that text and
 * false then travels up to ParseSocialJson. The writer walks the tree depth first, adds no white
 * space and keeps members in their stored order.
 */
#include "Platform/SocialSdk/SocialJson.h"

#include <cstdio>

namespace socialsdk
{
const JsonValue* JsonValue::Find(std::string_view name) const
{
    // Only objects are searched, so callers can chain lookups on a value of unknown kind and just
    // test for null.
    if (kind != kObject)
        return nullptr;
    for (const auto& m : members)
        if (m.first == name)
            return &m.second;
    return nullptr;
}

JsonValue* JsonValue::Find(std::string_view name)
{
    // Casting to const picks the other overload; without it this would call itself forever.
    // Removing const from the result is valid because this object is not const here.
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->Find(name));
}

// The value must already be of kind kObject. Set does not change the kind, and on another kind
// Find answers null, so the member would be appended where neither Find nor the writer looks.
void JsonValue::Set(std::string_view name, JsonValue value)
{
    if (JsonValue* found = Find(name))
    {
        *found = std::move(value);
        return;
    }
    // Appending can move the members in memory, so a pointer taken earlier from Find on this
    // object may no longer be valid after a call that adds a name.
    members.push_back(JsonMember{std::string(name), std::move(value)});
}

std::string JsonValue::TextOr(std::string_view fallback) const
{
    // Numbers count as text too, so an identifier written as 42 or as "42" gives the same result.
    if (kind == kString || kind == kNumber)
        return text;
    return std::string(fallback);
}

namespace
{
struct SocialJsonReader
{
    std::string_view text;
    size_t at = 0;
    std::string error;

    // Returns false so that a caller can fail and leave in one statement. The first message is
    // kept, with the cursor's place at that moment, for example "bad number at byte 3".
    bool Fail(const char* what)
    {
        if (error.empty())
            error = std::string(what) + " at byte " + std::to_string(at);
        return false;
    }
    void SkipSpace()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    bool Literal(std::string_view word)
    {
        // substr shortens at the end of the text, so a cut-off word such as "tru" compares unequal
        // instead of reading past the end.
        if (text.substr(at, word.size()) != word)
            return Fail("unknown literal");
        at += word.size();
        return true;
    }
    // Encodes one code point in one to four bytes. U+20AC takes the three-byte branch: 0xE0 | 2,
    // 0x80 | 2 and 0x80 | 0x2C give E2 82 AC. The caller must have replaced surrogate halves
    // already, as nothing here tests for them.
    static void AppendUtf8(std::string& out, uint32_t c)
    {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    bool Hex4(uint32_t& value)
    {
        // The cursor never passes the end, so this subtraction cannot wrap. The check covers all
        // four reads in the loop.
        if (text.size() - at < 4)
            return Fail("short \\u escape");
        value = 0;
        for (int i = 0; i < 4; ++i)
        {
            char c = text[at++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return Fail("bad \\u escape");
        }
        return true;
    }
    bool String(std::string& out)
    {
        ++at; // the opening quote
        while (true)
        {
            if (at >= text.size())
                return Fail("unterminated string");
            char c = text[at++];
            if (c == '"')
                return true;
            // The cast matters where char is signed: bytes of UTF-8 sequences, 0x80 and up, would
            // otherwise be negative and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("control character in string");
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (at >= text.size())
                return Fail("unterminated escape");
            char e = text[at++];
            switch (e)
            {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u':
            {
                uint32_t c1 = 0;
                if (!Hex4(c1))
                    return false;
                if (c1 >= 0xD800 && c1 < 0xDC00 && text.substr(at, 2) == "\\u")
                {
                    at += 2;
                    uint32_t c2 = 0;
                    if (!Hex4(c2))
                        return false;
                    if (c2 >= 0xDC00 && c2 < 0xE000)
                        c1 = 0x10000 + ((c1 - 0xD800) << 10) + (c2 - 0xDC00);
                    else
                        c1 = 0xFFFD;
                }
                else if (c1 >= 0xD800 && c1 < 0xE000)
                    c1 = 0xFFFD;
                AppendUtf8(out, c1);
                break;
            }
            default: return Fail("bad escape");
            }
        }
    }
    // Checks the form and keeps the characters without converting them, so no precision or range
    // is lost: -12.5e3 stays just that. At least one digit is required before the point, after it
    // and in the exponent, which refuses "-", ".5", "1." and "1e".
    bool Number(JsonValue& out)
    {
        size_t start = at;
        if (at < text.size() && text[at] == '-')
            ++at;
        size_t digits = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == digits)
            return Fail("bad number");
        if (at < text.size() && text[at] == '.')
        {
            ++at;
            size_t frac = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9')
                ++at;
            if (at == frac)
                return Fail("bad number");
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
        {
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-'))
                ++at;
            size_t exp = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9')
                ++at;
            if (at == exp)
                return Fail("bad number");
        }
        out.kind = JsonValue::kNumber;
        out.text.assign(text.substr(start, at - start));
        return true;
    }
    bool Value(JsonValue& out, int depth)
    {
        // The root has depth 0, so a value inside 64 containers is still read and one inside 65 is
        // refused. This bounds the recursion, and with it the stack, whatever the text holds.
        if (depth > kMaxSocialJsonDepth)
            return Fail("nesting too deep");
        SkipSpace();
        if (at >= text.size())
            return Fail("unexpected end");
        char c = text[at];
        if (c == '{')
        {
            out.kind = JsonValue::kObject;
            ++at;
            SkipSpace();
            // The empty object is handled before the loop because the loop demands a name each
            // time round. That also refuses a trailing comma: {"a":1,} fails at byte 7 with
            // "expected a member name".
            if (at < text.size() && text[at] == '}')
            {
                ++at;
                return true;
            }
            while (true)
            {
                SkipSpace();
                if (at >= text.size() || text[at] != '"')
                    return Fail("expected a member name");
                std::string name;
                if (!String(name))
                    return false;
                SkipSpace();
                if (at >= text.size() || text[at] != ':')
                    return Fail("expected ':'");
                ++at;
                JsonValue member;
                if (!Value(member, depth + 1))
                    return false;
                // Repeated names are all kept, in order; Find and Set then work on the first one,
                // while the writer puts out each of them.
                out.members.push_back(JsonMember{std::move(name), std::move(member)});
                SkipSpace();
                if (at < text.size() && text[at] == ',')
                {
                    ++at;
                    continue;
                }
                if (at < text.size() && text[at] == '}')
                {
                    ++at;
                    return true;
                }
                return Fail("expected ',' or '}'");
            }
        }
        if (c == '[')
        {
            out.kind = JsonValue::kArray;
            ++at;
            SkipSpace();
            // As with objects, emptiness is settled first. In [1,] the loop asks Value for another
            // item, which meets the bracket and fails with "bad number" at byte 3.
            if (at < text.size() && text[at] == ']')
            {
                ++at;
                return true;
            }
            while (true)
            {
                JsonValue item;
                if (!Value(item, depth + 1))
                    return false;
                out.items.push_back(std::move(item));
                SkipSpace();
                if (at < text.size() && text[at] == ',')
                {
                    ++at;
                    continue;
                }
                if (at < text.size() && text[at] == ']')
                {
                    ++at;
                    return true;
                }
                return Fail("expected ',' or ']'");
            }
        }
        if (c == '"')
        {
            out.kind = JsonValue::kString;
            return String(out.text);
        }
        if (c == 't')
        {
            // The value is set before the word is checked; that does no harm, as ParseSocialJson
            // discards the whole tree on failure.
            out = JsonValue::Bool(true);
            return Literal("true");
        }
        if (c == 'f')
        {
            out = JsonValue::Bool(false);
            return Literal("false");
        }
        if (c == 'n')
        {
            out = JsonValue();
            return Literal("null");
        }
        // Every other first byte ends up here, so a stray character is reported as a bad number.
        return Number(out);
    }
};

void WriteJsonString(std::string& out, const std::string& s)
{
    out += '"';
    for (char c : s)
    {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (u < 0x20)
        {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
            out += buffer;
        }
        else
            out += c;
    }
    out += '"';
}

void WriteJsonValue(std::string& out, const JsonValue& v)
{
    switch (v.kind)
    {
    case JsonValue::kNull: out += "null"; break;
    case JsonValue::kBool: out += v.flag ? "true" : "false"; break;
    // Written without quotes or checks, so the text of a number must already be valid JSON, as
    // Number and the reader make it.
    case JsonValue::kNumber: out += v.text; break;
    case JsonValue::kString: WriteJsonString(out, v.text); break;
    case JsonValue::kArray:
        out += '[';
        for (size_t i = 0; i < v.items.size(); ++i)
        {
            if (i != 0)
                out += ',';
            WriteJsonValue(out, v.items[i]);
        }
        out += ']';
        break;
    case JsonValue::kObject:
        out += '{';
        for (size_t i = 0; i < v.members.size(); ++i)
        {
            if (i != 0)
                out += ',';
            WriteJsonString(out, v.members[i].first);
            out += ':';
            WriteJsonValue(out, v.members[i].second);
        }
        out += '}';
        break;
    }
}
} // namespace

bool ParseSocialJson(std::string_view text, JsonValue& out, std::string& error)
{
    SocialJsonReader reader{text};
    // Reading goes into a local tree, so out keeps its former content when the text is refused.
    JsonValue value;
    if (!reader.Value(value, 0))
    {
        error = reader.error;
        return false;
    }
    reader.SkipSpace();
    // Value stops after one complete value. Without this test "truex" would pass as true.
    if (reader.at != text.size())
    {
        reader.Fail("trailing bytes");
        error = reader.error;
        return false;
    }
    out = std::move(value);
    return true;
}

std::string WriteSocialJson(const JsonValue& value)
{
    std::string out;
    WriteJsonValue(out, value);
    return out;
}
} // namespace socialsdk
