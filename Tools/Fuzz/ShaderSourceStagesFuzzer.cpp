// Fuzzes ExtractDefineBlocks over combined shader texts. The first byte picks
// the stage name, the rest is the source. The result and the remainder are
// checked against a plain walk of their own (fresh searches at every step),
// and the five stages in turn never grow the text.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/GfxDevice/ShaderSourceStages.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace
{
// The stage loop at the end takes the first five in this order, so new names belong after them.
const char* const kNames[] = {"VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL", "V", ""};

bool IsSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

// Returns the joined bodies of the closed blocks for name and puts the text outside them in
// remainder. With name "V", "a#ifdef V x#endif b" gives the result " x" and the remainder "ab":
// the one character after "#endif" is dropped with it.
std::string Reference(const std::string& name, std::string_view text, std::string& remainder)
{
    const std::string open = "#ifdef " + name;
    std::string result;
    remainder.clear();
    size_t last = 0;
    size_t m = text.find(open);
    while (m != std::string_view::npos)
    {
        size_t b = m + open.size();
        // Whitespace must follow the name, so "#ifdef VERTEX" opens no block for "V"; nor does a
        // match at the very end of the text.
        if (b >= text.size() || !IsSpace(text[b]))
        {
            m = text.find(open, b);
            continue;
        }
        size_t p = b;
        int depth = 1;
        bool closed = true;
        size_t e = 0;
        while (depth > 0)
        {
            e = text.find("#endif", p);
            size_t i = text.find("#if", p);
            if (e == std::string_view::npos)
            {
                closed = false;
                break;
            }
            // "#if" also finds "#ifdef" and "#ifndef", so nested conditionals count. Stepping one
            // past the "#" keeps the same directive from being found twice.
            if (i != std::string_view::npos && i < e)
            {
                ++depth;
                p = i + 1;
            }
            else
            {
                --depth;
                p = e + 1;
            }
        }
        // An unclosed block ends the walk; its text stays in the remainder through the tail below.
        if (!closed)
            break;
        result.append(text.substr(b, e - b));
        // last is one past the start of the previous "#endif", so last + 6 also skips the
        // character after it. In "#endif#ifdef V" that lands one past m, and without the min, m -
        // from would wrap round.
        size_t from = last == 0 ? 0 : std::min(last + 6, m);
        remainder.append(text.substr(from, m - from));
        last = p;
        m = text.find(open, p);
    }
    // A closed block adds at least its leading whitespace, so an empty result means no block was
    // cut.
    if (result.empty())
        remainder.assign(text);
    else if (last + 6 < text.size())
        remainder.append(text.substr(last + 6));
    return result;
}

std::string Std(const core::string& text)
{
    return std::string(text.data(), text.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    if (size == 0)
        return 0;
    const std::string name = kNames[data[0] % (sizeof(kNames) / sizeof(kNames[0]))];
    const core::string source(reinterpret_cast<const char*>(data + 1), size - 1, kMemString);

    core::string remainder;
    const core::string result = ExtractDefineBlocks(core::string(name.c_str()), source, &remainder);
    std::string expectedRemainder;
    const std::string expected = Reference(name, source.view(), expectedRemainder);
    DOROD_FUZZ_CHECK(Std(result) == expected);
    DOROD_FUZZ_CHECK(Std(remainder) == expectedRemainder);
    DOROD_FUZZ_CHECK(result.size() + remainder.size() <= source.size());
    DOROD_FUZZ_CHECK(Std(ExtractDefineBlocks(core::string(name.c_str()), source, nullptr)) == expected);

    // The back end's order, each remainder the next source.
    core::string stage = source;
    for (int i = 0; i < 5; ++i)
    {
        core::string next;
        core::string body = ExtractDefineBlocks(core::string(kNames[i]), stage, &next);
        DOROD_FUZZ_CHECK(body.size() + next.size() <= stage.size());
        stage = next;
    }
    return 0;
}
