// Fuzzes the GUID text parser (message-type identifiers arrive from a
// connected tool) over the input widened byte by byte and read as UTF-16
// units. A text it accepts must hold exactly the 32 digits of the identifier
// it returns, in order, whatever their case.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/ScriptingRuntime/VoGuid.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
std::string GuidFuzzDigits(const vo::Guid& guid)
{
    static const char kHex[] = "0123456789abcdef";
    uint8_t bytes[16];
    const uint32_t a = uint32_t(guid.a);
    const uint16_t b = uint16_t(guid.b);
    const uint16_t c = uint16_t(guid.c);
    const uint8_t head[8] = {uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a),
                             uint8_t(b >> 8),  uint8_t(b),       uint8_t(c >> 8), uint8_t(c)};
    std::memcpy(bytes, head, 8);
    std::memcpy(bytes + 8, guid.d, 8);
    std::string out;
    for (uint8_t byte : bytes)
    {
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

void GuidFuzzCheck(const std::u16string& text)
{
    vo::Guid guid{};
    if (!vo::TryParseGuid(text.data(), text.size(), &guid))
        return;
    std::string digits;
    for (char16_t unit : text)
    {
        if ((unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f'))
            digits += char(unit);
        else if (unit >= u'A' && unit <= u'F')
            digits += char(unit - u'A' + u'a');
    }
    if (digits != GuidFuzzDigits(guid))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    GuidFuzzCheck(std::u16string(data, data + size));
    std::u16string units(size / 2, u'\0');
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    GuidFuzzCheck(units);
    return 0;
}
