// Fuzzes the game's text parsing and file reading: the input is read as a
// text by the parses with a default (an integer, a date, a time span), each
// of which must answer without raising, the integer one agreeing with
// std::from_chars on the trimmed ASCII text; then the same bytes are a file
// that GameUtil::ReadTextFile reads (UTF-8, or UTF-16 by its mark), which
// must hand over at most one unit a byte and never raise.
#include "Tools/Fuzz/FuzzSupport.h"
#include "Tools/Fuzz/ScriptingFuzzSupport.h"

#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Mono/MonoManager.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace SpaceShooter
{
// The file reader's handler: keeps the length of the text it was given.
VO_MANAGED_CLASS(TextFuzzHandler, vo::Object_o, kGameAssembly, "SpaceShooterFuzz", vo::kClassPublic,
    STATIC_FIELD(Public, int32_t, s_Length),
    METHOD(Public, bool, Take, (vo::Vo2ZozString * text)));
bool TextFuzzHandler_o::Take(vo::Vo2ZozString* text)
{
    vo_GetStatics()->s_Length = text != nullptr ? text->length : -2;
    return true;
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::TextFuzzHandler_o);

namespace
{
bool GameTextFuzzSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Int32.TryParse's answer for an ASCII text: white space around, one sign,
// digits only, within Int32.
bool GameTextFuzzInt(const uint8_t* data, size_t size, int32_t* value)
{
    size_t begin = 0, end = size;
    while (begin < end && GameTextFuzzSpace(static_cast<char>(data[begin])))
        ++begin;
    while (end > begin && GameTextFuzzSpace(static_cast<char>(data[end - 1])))
        --end;
    std::string t(reinterpret_cast<const char*>(data + begin), end - begin);
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '+' || t[0] == '-'))
        t.erase(0, 1);
    if (t.empty())
        return false;
    for (char c : t)
        if (c < '0' || c > '9')
            return false;
    if (negative)
        t.insert(t.begin(), '-');
    const std::from_chars_result r = std::from_chars(t.data(), t.data() + t.size(), *value);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    static const std::string s_Path = [] {
        SetScriptingInternalCallRegistration(&RegisterAllInternalCalls);
        StartScriptingForFuzzing(SpaceShooter::kGameAssembly, &SpaceShooter::RegisterGameAssembly);
        return "/tmp/dorod-game-text-fuzz-" + std::to_string(::getpid());
    }();
    using SpaceShooter::GameUtil_o;
    vo::Vo2ZozString* text = vo::StringNewLength(reinterpret_cast<const char*>(data), size);
    try
    {
        // Only ASCII texts are compared: other characters (full-width digits
        // and the like) are never digits to either side.
        bool ascii = true;
        for (size_t i = 0; i < size; ++i)
            ascii = ascii && data[i] < 0x80;
        int32_t expected = 0;
        const bool parses = ascii && GameTextFuzzInt(data, size, &expected);
        const int32_t got = GameUtil_o::ParseIntOrDefault(text, 0x5eed);
        if (ascii && got != (parses ? expected : 0x5eed))
            std::abort();
        GameUtil_o::ParseOrDefault(text, 7);
        GameUtil_o::ParseTimeSpanOrDefault(text, 7);
    }
    catch (const vo::ManagedException&)
    {
        std::abort();
    }

    FILE* f = std::fopen(s_Path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    SpaceShooter::TextFuzzHandler_o::vo_GetStatics()->s_Length = -1;
    auto* handler = SpaceShooter::GameUtil_TextHandler_o::New(
        vo::New<SpaceShooter::TextFuzzHandler_o>(),
        vo::ClassGetMethod(SpaceShooter::TextFuzzHandler_o::vo_Class(), "Take", 1));
    try
    {
        GameUtil_o::ReadTextFile(vo::StringNew(s_Path.c_str()), handler);
    }
    catch (const vo::ManagedException&)
    {
        std::abort();
    }
    const int32_t length = SpaceShooter::TextFuzzHandler_o::vo_GetStatics()->s_Length;
    if (length < 0 || static_cast<size_t>(length) > size)
        std::abort();
    ::unlink(s_Path.c_str());
    return 0;
}
