/*
 * Turns the address given to a request, or the one a redirect names, into absolute text. Managed
 * strings are converted to UTF-8, parsed and combined as URIs, and converted back. Both entry
 * points work on their arguments and locals alone, so calls share no state, and failures leave as
 * managed exceptions rather than as return values.
 */
#include "Managed/DorodEngine/DorodWebRequestModule/WebRequestUtils.h"

#include "Managed/DorodEngine/DorodWebRequestModule/WWWTranscoder.h"
#include "Platform/ScriptingRuntime/VoConsole.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoUri.h"

#include <optional>
#include <string>
#include <vector>

namespace DorodEngine
{
namespace
{
std::string UtilsUtf8(vo::Vo2ZozString* s)
{
    // A UTF-16 unit needs at most three UTF-8 bytes, since a surrogate pair takes four for its two
    // units. The extra byte keeps the buffer non-empty for an empty string.
    std::vector<char> out(static_cast<size_t>(s->length) * 3 + 1);
    size_t count = vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data());
    return std::string(out.data(), count);
}

vo::Vo2ZozString* UtilsString(const std::string& utf8)
{
    return vo::StringNewLength(utf8.data(), utf8.size());
}

bool UtilsStartsWith(std::string_view text, std::string_view prefix, bool ignoreCase)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        char a = text[i], b = prefix[i];
        if (ignoreCase)
        {
            // Only ASCII letters fold, 'F' (70) to 'f' (102), so the result does not depend on the
            // locale.
            a = a >= 'A' && a <= 'Z' ? static_cast<char>(a + 32) : a;
            b = b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : b;
        }
        if (a != b)
            return false;
    }
    return true;
}

bool UtilsLabelChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The raise of a parse failure, kept to be raised later.
struct UtilsFailure
{
    std::string message;
};
} // namespace

bool WebRequestUtils_o::IsBareDomain(std::string_view text)
{
    size_t i = 0;
    int labels = 0;
    while (true)
    {
        size_t start = i;
        while (i < text.size() && (UtilsLabelChar(text[i]) || text[i] == '-'))
            ++i;
        // The empty-label test comes first, so neither text[start] nor text[i - 1] is read for ""
        // or after the last dot of "a.b.".
        if (i == start || text[start] == '-' || text[i - 1] == '-')
            return false;
        ++labels;
        if (i < text.size() && text[i] == '.')
        {
            ++i;
            continue;
        }
        break;
    }
    if (labels < 2)
        return false;
    if (i < text.size() && text[i] == ':')
    {
        // In "x-y.example.org:80" the colon is at 15 and the digits run from 16 up to 18, which is
        // the size, so the name is accepted.
        size_t start = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == start)
            return false;
    }
    return i == text.size() || text[i] == '/';
}

vo::Vo2ZozString* WebRequestUtils_o::RedirectTo(vo::Vo2ZozString* baseUri, vo::Vo2ZozString* redirectUri)
{
    std::string redirect = UtilsUtf8(vo::NullCheck(redirectUri));
    // A leading slash rules out an absolute reading, so "/g" and "//g" are combined with the base
    // below.
    vo::UriKind kind = !redirect.empty() && redirect[0] == '/' ? vo::UriKind::kRelative : vo::UriKind::kRelativeOrAbsolute;
    vo::Uri target = vo::UriParse(redirect, kind);
    if (target.IsAbsolute())
        return UtilsString(vo::UriAbsoluteForm(target));
    // The base is parsed only here, so an absolute redirect succeeds whatever the base holds.
    vo::Uri base = vo::UriParse(UtilsUtf8(vo::NullCheck(baseUri)), vo::UriKind::kAbsolute);
    return UtilsString(vo::UriAbsoluteForm(vo::UriCombine(base, target)));
}

vo::Vo2ZozString* WebRequestUtils_o::MakeInitialUrl(vo::Vo2ZozString* targetUrl, vo::Vo2ZozString* localUrl)
{
    std::string target = UtilsUtf8(vo::NullCheck(targetUrl));
    if (UtilsStartsWith(target, "blob:", false) || UtilsStartsWith(target, "data:", false))
        return targetUrl;
    vo::Uri base = vo::UriParse(UtilsUtf8(vo::NullCheck(localUrl)), vo::UriKind::kAbsolute);
    if (target.empty())
        vo::RaiseIndexOutOfRangeException();
    std::optional<vo::Uri> uri;
    // A bare domain must get its scheme before the parse below, because "cdn.example.org:8080"
    // also fits the grammar of a scheme followed by a path.
    if (target[0] == '/')
        uri = vo::UriCombine(base, vo::UriParse(target, vo::UriKind::kRelative));
    else if (IsBareDomain(target))
        target = vo::UriAbsoluteForm(base).substr(0, base.scheme.size()) + "://" + target;
    // The failure is kept instead of raised, because "relative/path" fails as an absolute URI and
    // yet resolves against the base.
    std::optional<UtilsFailure> remembered;
    if (!uri && target[0] != '.')
    {
        vo::Uri parsed;
        const char* error = nullptr;
        if (vo::UriTryParse(target, vo::UriKind::kAbsolute, parsed, &error))
            uri = parsed;
        else
            remembered = UtilsFailure{std::string("Invalid URI: ") + (error != nullptr ? error : "")};
    }
    if (!uri)
    {
        vo::Uri reference;
        const char* error = nullptr;
        // A reference read as absolute must pass the strict parse too. When this step fails as
        // well, the remembered message wins over the newer one.
        if (!vo::UriTryParse(target, vo::UriKind::kRelativeOrAbsolute, reference, &error) ||
            (reference.IsAbsolute() && !vo::UriTryParse(target, vo::UriKind::kAbsolute, reference, &error)))
            vo::RaiseUriFormatException(remembered ? remembered->message.c_str()
                                                   : (std::string("Invalid URI: ") + (error != nullptr ? error : "")).c_str());
        uri = vo::UriCombine(base, reference);
    }
    bool escaped = target.find('%') != std::string::npos;
    if (UtilsStartsWith(target, "file://", true))
        return escaped ? WWWTranscoder_o::URLDecode(UtilsString(target), vo::EncodingGetUTF8()) : UtilsString(target);
    return UtilsString(escaped ? uri->original : vo::UriAbsoluteForm(*uri));
}
} // namespace DorodEngine
