// The social SDK stand-in's JSON values: the state file and the graph
// answers are JSON texts read into this tree and written back from it.
// Reading is bounded: nesting deeper than kMaxSocialJsonDepth, a malformed
// text or trailing bytes give false with a message; nothing is allocated
// beyond what the text itself holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace socialsdk
{
const int kMaxSocialJsonDepth = 64;

struct JsonMember;

struct JsonValue
{
    enum Kind
    {
        kNull,
        kBool,
        kNumber,
        kString,
        kArray,
        kObject
    };
    Kind kind = kNull;
    bool flag = false;
    // Numbers keep their text as written (the game parses what it needs).
    std::string text;
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;

    static JsonValue String(std::string s);
    static JsonValue Number(int64_t n);
    static JsonValue Bool(bool b);
    static JsonValue Array();
    static JsonValue Object();

    // The member of that name in an object (the first), or null.
    const JsonValue* Find(std::string_view name) const;
    JsonValue* Find(std::string_view name);
    // Sets or adds a member of an object.
    void Set(std::string_view name, JsonValue value);
    // The text of a string, or of a number; fallback for any other kind.
    std::string TextOr(std::string_view fallback) const;
};

// An object's member: its name and value.
struct JsonMember
{
    std::string first;
    JsonValue second;
};

inline JsonValue JsonValue::String(std::string s)
{
    JsonValue v;
    v.kind = kString;
    v.text = std::move(s);
    return v;
}
inline JsonValue JsonValue::Number(int64_t n)
{
    JsonValue v;
    v.kind = kNumber;
    v.text = std::to_string(n);
    return v;
}
inline JsonValue JsonValue::Bool(bool b)
{
    JsonValue v;
    v.kind = kBool;
    v.flag = b;
    return v;
}
inline JsonValue JsonValue::Array()
{
    JsonValue v;
    v.kind = kArray;
    return v;
}
inline JsonValue JsonValue::Object()
{
    JsonValue v;
    v.kind = kObject;
    return v;
}

bool ParseSocialJson(std::string_view text, JsonValue& out, std::string& error);
std::string WriteSocialJson(const JsonValue& value);
} // namespace socialsdk
