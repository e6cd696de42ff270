/*
 * Turns typed arguments into managed strings. Formatting and ToString go through TextOf, which
 * gives each argument's UTF-8 text, and decode the finished text once at the end. Concatenation
 * and joining gather UTF-16 instead, so managed strings are copied without conversion and keep
 * lone surrogates that the UTF-8 route replaces with U+FFFD.
 */
#include "Platform/ScriptingRuntime/VoText.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

#include <cstring>

namespace vo
{
namespace
{
std::string Utf8OfManaged(Vo2ZozString* s)
{
    if (s == nullptr)
        return std::string();
    // Three bytes per unit is the worst case UTF16ToUTF8 needs; the resize then cuts the string to
    // the bytes written.
    std::string out(static_cast<size_t>(s->length) * 3, '\0');
    out.resize(UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
    return out;
}

// Grows out by one unit per byte, the most decoding can give, then trims to the real count. Each
// piece is decoded alone, so a sequence split across two arguments is not joined.
void AppendUtf8(std::u16string& out, const char* utf8, size_t bytes)
{
    size_t at = out.size();
    out.resize(at + bytes);
    out.resize(at + UTF8ToUTF16(utf8, bytes, out.data() + at));
}

[[noreturn]] void RaiseBadSpecifier()
{
    Raise(CreateException(corlib::FormatException(), "Format specifier was invalid."));
}
} // namespace

// The format affects only numbers and objects; null, bool, char and text ignore it. Number
// formatters report a specifier they don't take through ok, which is raised once after the switch.
std::string TextOf(const TextArg& arg, std::string_view format)
{
    std::string out;
    bool ok = true;
    switch (arg.kind)
    {
    case TextArg::kNull:
        break;
    case TextArg::kBool:
        out = arg.b ? "True" : "False";
        break;
    case TextArg::kSigned:
        // The value was widened to 64 bits, so width carries the original size: hexadecimal -1
        // from a 4-byte integer needs 8 digits, not 16.
        ok = TryFormatInt64(arg.i, arg.width, format, out);
        break;
    case TextArg::kUnsigned:
        ok = TryFormatUInt64(arg.u, format, out);
        break;
    case TextArg::kSingle:
        ok = TryFormatSingle(arg.f, format, out);
        break;
    case TextArg::kDouble:
        ok = TryFormatDouble(arg.d, format, out);
        break;
    case TextArg::kChar:
    {
        // One UTF-16 unit gives at most 3 bytes, so the buffer is large enough.
        char text[4];
        out.assign(text, UTF16ToUTF8(&arg.c, 1, text));
        break;
    }
    case TextArg::kUtf8:
        if (arg.utf8 != nullptr)
            out = arg.utf8;
        break;
    case TextArg::kString:
        out = Utf8OfManaged(arg.s);
        break;
    case TextArg::kObject:
        out = ObjectToFormattedText(arg.o, format);
        break;
    }
    if (!ok)
        RaiseBadSpecifier();
    return out;
}

Vo2ZozString* FormatArgs(std::string_view format, const TextArg* args, size_t count)
{
    // The lambda captures nothing and receives args as its context. It does no bounds check of its
    // own, so count must match the array.
    const std::string text = FormatCompositeWith(
        format, count,
        [](const void* context, size_t index, std::string_view itemFormat) {
            return TextOf(static_cast<const TextArg*>(context)[index], itemFormat);
        },
        args);
    return StringNewLength(text.data(), text.size());
}

Vo2ZozString* ConcatArgs(const TextArg* args, size_t count)
{
    std::u16string out;
    for (size_t i = 0; i < count; ++i)
    {
        const TextArg& arg = args[i];
        if (arg.kind == TextArg::kString)
        {
            if (arg.s != nullptr)
                out.append(arg.s->chars, static_cast<size_t>(arg.s->length));
        }
        else if (arg.kind == TextArg::kUtf8)
        {
            if (arg.utf8 != nullptr)
                AppendUtf8(out, arg.utf8, std::strlen(arg.utf8));
        }
        else
        {
            const std::string text = TextOf(arg, std::string_view());
            AppendUtf8(out, text.data(), text.size());
        }
    }
    return StringNewUTF16(out.data(), static_cast<int32_t>(out.size()));
}

Vo2ZozString* TextArgToString(const TextArg& arg, std::string_view format)
{
    const std::string text = TextOf(arg, format);
    return StringNewLength(text.data(), text.size());
}

Vo2ZozString* StringJoin(Vo2ZozString* separator, Vo2ZozArray* values)
{
    if (values == nullptr)
        Raise(CreateArgumentNullException("value"));
    std::u16string out;
    const uintptr_t count = ArrayLength(values);
    auto* items = reinterpret_cast<Vo2ZozString* const*>(ArrayData(values));
    for (uintptr_t i = 0; i < count; ++i)
    {
        // Depends on the position, not on the element, so nulls keep their separators: "a", null,
        // "b" joined with "," gives "a,,b".
        if (i > 0 && separator != nullptr)
            out.append(separator->chars, static_cast<size_t>(separator->length));
        if (items[i] != nullptr)
            out.append(items[i]->chars, static_cast<size_t>(items[i]->length));
    }
    return StringNewUTF16(out.data(), static_cast<int32_t>(out.size()));
}

Vo2ZozString* StringConcat(Vo2ZozString* a, Vo2ZozString* b)
{
    // TextArg picks its kind from the static type, so a null string is still kString and
    // ConcatArgs skips it.
    const TextArg args[] = {TextArg(a), TextArg(b)};
    return ConcatArgs(args, 2);
}
} // namespace vo
