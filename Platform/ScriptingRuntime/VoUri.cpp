/*
 * Splits URI text into scheme, authority, path, query and fragment, resolves references against a
 * base, and joins the parts again, either as they stand or in escaped form. Parsing cuts the
 * scheme off first, then the fragment, the query and the authority, so that what is left over is
 * the path. The has flags tell an absent part from an empty one, and recomposing relies on them to
 * put the separators back. UriTryParse reports failure through its return value; UriParse turns
 * the same failure into a managed exception.
 */
#include "Platform/ScriptingRuntime/VoUri.h"

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstring>

namespace vo
{
namespace
{
struct UriFormatException_o : Vo2ZozException
{
    VO_CLASS();
};
struct UriFormatException_Parent
{
    static ClassInfo* vo_Class() { return corlib::FormatException(); }
};
} // namespace

VO_DEFINE_CLASS(UriFormatException_o, NoStatics, "mscorlib.dll", "System", "UriFormatException", UriFormatException_Parent,
                kClassPublic | kClassSerializable, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

namespace
{
bool UriIsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool UriIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Changes ASCII letters only and ignores the locale, so UTF-8 bytes above 127 pass through
// untouched. Upper and lower case lie 32 apart: 'H' is 72 and becomes 104, 'h'.
char UriLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string UriLowerText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = UriLower(c);
    return out;
}

bool UriNeedsHost(const std::string& scheme)
{
    // Schemes compare without regard to case, so "HTTP" needs a host just as "http" does.
    std::string s = UriLowerText(scheme);
    return s == "http" || s == "https" || s == "ftp" || s == "ws" || s == "wss";
}

// The characters some part of RFC 3986 allows: unreserved, sub-delims,
// gen-delims and "%".
bool UriAllowed(unsigned char c)
{
    // The zero byte is ruled out first because strchr also matches the terminator of its string
    // and would report it as allowed.
    return UriIsAlpha(static_cast<char>(c)) || UriIsDigit(static_cast<char>(c)) ||
           (c != 0 && std::strchr("-._~!$&'()*+,;=:/?#[]@%", c) != nullptr);
}

void UriEscapeInto(std::string& out, std::string_view text)
{
    static const char kDigits[] = "0123456789ABCDEF";
    // The loop variable is unsigned so that the shift yields an index from 0 to 15 even for bytes
    // above 127. The two bytes C3 A9 come out as "%C3%A9", a space as "%20".
    for (unsigned char c : text)
    {
        if (UriAllowed(c))
            out.push_back(static_cast<char>(c));
        else
        {
            out.push_back('%');
            out.push_back(kDigits[c >> 4]);
            out.push_back(kDigits[c & 15]);
        }
    }
}

// RFC 3986 5.2.3.
std::string UriMerge(const Uri& base, const std::string& path)
{
    if (base.hasAuthority && base.path.empty())
        return "/" + path;
    // Everything after the base's last slash is replaced: "/a/b" merged with "c" gives "/a/c". A
    // base path without a slash contributes nothing.
    size_t slash = base.path.rfind('/');
    if (slash == std::string::npos)
        return path;
    return base.path.substr(0, slash + 1) + path;
}
} // namespace

ClassInfo* UriFormatExceptionClass()
{
    return UriFormatException_o::vo_Class();
}

void RaiseUriFormatException(const char* message)
{
    Raise(CreateException(UriFormatException_o::vo_Class(), message));
}

void RegisterUriClasses()
{
    RegisterClass(UriFormatException_o::vo_Class());
}

std::string Uri::Host() const
{
    std::string_view host(authority);
    size_t at = host.rfind('@');
    if (at != std::string_view::npos)
        host.remove_prefix(at + 1);
    if (!host.empty() && host[0] == '[')
    {
        // A bracketed address contains colons, so it ends at its "]" and keeps both brackets:
        // "[::1]:80" gives "[::1]". Without a closing bracket the whole remainder is returned.
        size_t close = host.find(']');
        return std::string(host.substr(0, close == std::string_view::npos ? host.size() : close + 1));
    }
    size_t colon = host.find(':');
    return std::string(host.substr(0, colon));
}

bool UriTryParse(std::string_view text, UriKind kind, Uri& out, const char** error)
{
    const char* reason = nullptr;
    // The reasons are string literals, so the pointer stored in *error stays valid after the call.
    // On success *error is not written.
    auto fail = [&](const char* why) {
        reason = why;
        if (error != nullptr)
            *error = why;
        return false;
    };
    // Clears whatever an earlier parse left behind, so text must not be a view into one of out's
    // own strings. After a failure out may hold the parts found so far.
    out = Uri();
    out.original.assign(text);
    if (text.empty() && kind == UriKind::kAbsolute)
        return fail("The URI is empty.");
    for (char c : text)
        if (c == '\0')
            return fail("The URI holds a zero character.");
    // scheme ":" (RFC 3986 3.1), else a relative reference.
    std::string_view rest = text;
    // The first colon ends a scheme only if a letter starts the text and the characters between
    // are legal. "a/b:c" stays relative, because its slash comes before the colon.
    size_t colon = text.find(':');
    if (colon != std::string_view::npos && colon > 0 && UriIsAlpha(text[0]))
    {
        bool schemeChars = true;
        for (size_t i = 1; i < colon; ++i)
        {
            char c = text[i];
            if (!(UriIsAlpha(c) || UriIsDigit(c) || c == '+' || c == '-' || c == '.'))
                schemeChars = false;
        }
        // A colon after "/", "?" or "#" belongs to the path or later parts.
        size_t delimiter = text.find_first_of("/?#");
        if (schemeChars && (delimiter == std::string_view::npos || colon < delimiter))
        {
            out.hasScheme = true;
            out.scheme.assign(text.substr(0, colon));
            rest = text.substr(colon + 1);
        }
    }
    if (kind == UriKind::kAbsolute && !out.hasScheme)
        return fail("The format of the URI could not be determined.");
    if (kind == UriKind::kRelative && out.hasScheme)
        return fail("A relative URI cannot be an absolute one.");
    // The fragment is cut before the query because a "?" after "#" belongs to the fragment:
    // "p?a#b?c" has query "a" and fragment "b?c".
    size_t hash = rest.find('#');
    if (hash != std::string_view::npos)
    {
        out.hasFragment = true;
        out.fragment.assign(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    size_t question = rest.find('?');
    if (question != std::string_view::npos)
    {
        out.hasQuery = true;
        out.query.assign(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.size() >= 2 && rest[0] == '/' && rest[1] == '/')
    {
        out.hasAuthority = true;
        rest.remove_prefix(2);
        // The authority runs to the next slash, and that slash stays with the path: "//h/x" gives
        // "h" and "/x", while "//h" gives an empty path.
        size_t slash = rest.find('/');
        out.authority.assign(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    out.path.assign(rest);
    if (out.hasScheme && UriNeedsHost(out.scheme))
    {
        if (!out.hasAuthority || out.Host().empty())
            return fail("The hostname could not be parsed.");
        std::string host = out.Host();
        for (char c : host)
            if (c == ' ' || c == '%' || c == '<' || c == '>' || c == '\\' || c == '"' || c == '^' || c == '`' ||
                c == '{' || c == '}' || c == '|')
                return fail("The hostname could not be parsed.");
        // The last colon starts a port only when it follows any "@" and no "]" comes after it.
        // This keeps the colon in "user:pw@host" and those inside "[::1]" from being read as port
        // separators.
        size_t portColon = out.authority.rfind(':');
        size_t at = out.authority.rfind('@');
        if (portColon != std::string::npos && (at == std::string::npos || portColon > at) &&
            out.authority.find(']', portColon) == std::string::npos)
        {
            std::string port = out.authority.substr(portColon + 1);
            for (char c : port)
                if (!UriIsDigit(c))
                    return fail("The port is invalid.");
            if (port.size() > 5 || (!port.empty() && std::stol(port) > 65535))
                return fail("The port is invalid.");
        }
    }
    (void)reason;
    return true;
}

Uri UriParse(std::string_view text, UriKind kind)
{
    Uri uri;
    const char* error = nullptr;
    if (!UriTryParse(text, kind, uri, &error))
    {
        std::string message = std::string("Invalid URI: ") + (error != nullptr ? error : "");
        // Does not return, so the statement after this block is reached only with a successfully
        // parsed uri.
        RaiseUriFormatException(message.c_str());
    }
    return uri;
}

// Moves segments from the front of input to output until input is empty; each branch shortens
// input or clears it, so the loop ends. For "/a/b/../c" output grows to "/a/b", the ".." takes it
// back to "/a", and "/c" follows, giving "/a/c".
std::string UriRemoveDotSegments(std::string_view path)
{
    std::string input(path);
    std::string output;
    while (!input.empty())
    {
        if (input.compare(0, 3, "../") == 0)
            input.erase(0, 3);
        else if (input.compare(0, 2, "./") == 0)
            input.erase(0, 2);
        else if (input.compare(0, 3, "/./") == 0)
            input.erase(0, 2);
        else if (input == "/.")
            input = "/";
        else if (input.compare(0, 4, "/../") == 0 || input == "/..")
        {
            // The slash after ".." is kept as the start of the next segment. A ".." with no
            // segment left to drop leaves output empty, so "/../x" becomes "/x".
            input = input.size() == 3 ? std::string("/") : input.substr(3);
            size_t slash = output.rfind('/');
            output.erase(slash == std::string::npos ? 0 : slash);
        }
        else if (input == "." || input == "..")
            input.clear();
        else
        {
            // The search skips a leading slash so that at least one character moves on each pass.
            // When no further slash exists, next is npos and the rest of input moves at once.
            size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            output.append(input, 0, next);
            input.erase(0, next);
        }
    }
    return output;
}

Uri UriCombine(const Uri& base, const Uri& reference)
{
    Uri target;
    if (reference.hasScheme)
    {
        target = reference;
        target.path = UriRemoveDotSegments(reference.path);
    }
    else
    {
        if (reference.hasAuthority)
        {
            target.hasAuthority = true;
            target.authority = reference.authority;
            target.path = UriRemoveDotSegments(reference.path);
            target.hasQuery = reference.hasQuery;
            target.query = reference.query;
        }
        else
        {
            if (reference.path.empty())
            {
                target.path = base.path;
                // The base's query survives only when the reference has neither path nor query; a
                // present but empty query, "?", still replaces it.
                target.hasQuery = reference.hasQuery || base.hasQuery;
                target.query = reference.hasQuery ? reference.query : base.query;
            }
            else
            {
                target.path = reference.path[0] == '/' ? UriRemoveDotSegments(reference.path)
                                                       : UriRemoveDotSegments(UriMerge(base, reference.path));
                target.hasQuery = reference.hasQuery;
                target.query = reference.query;
            }
            target.hasAuthority = base.hasAuthority;
            target.authority = base.authority;
        }
        target.hasScheme = base.hasScheme;
        target.scheme = base.scheme;
    }
    target.hasFragment = reference.hasFragment;
    target.fragment = reference.fragment;
    // Has to come last, as it is built from the other parts; it also replaces the source text
    // copied from an absolute reference.
    target.original = UriRecompose(target);
    return target;
}

std::string UriRecompose(const Uri& uri)
{
    std::string out;
    if (uri.hasScheme)
        out += uri.scheme + ":";
    if (uri.hasAuthority)
        out += "//" + uri.authority;
    out += uri.path;
    if (uri.hasQuery)
        out += "?" + uri.query;
    if (uri.hasFragment)
        out += "#" + uri.fragment;
    return out;
}

std::string UriAbsoluteForm(const Uri& uri)
{
    std::string out;
    if (uri.hasScheme)
        out += UriLowerText(uri.scheme) + ":";
    if (uri.hasAuthority)
    {
        out += "//";
        std::string host = uri.Host();
        // Finds the same start as Host does, so the replacement covers exactly the host;
        // lower-casing keeps its length. "User@HOST:80" becomes "User@host:80", with the user
        // information untouched.
        size_t hostStart = uri.authority.rfind('@');
        hostStart = hostStart == std::string::npos ? 0 : hostStart + 1;
        std::string authority = uri.authority;
        if (!host.empty())
            authority.replace(hostStart, host.size(), UriLowerText(host));
        UriEscapeInto(out, authority);
    }
    // A relative URI keeps its dot segments, since leading ones such as "../x" have meaning only
    // against a base.
    std::string path = uri.hasScheme ? UriRemoveDotSegments(uri.path) : uri.path;
    if (path.empty() && uri.hasAuthority)
        path = "/";
    UriEscapeInto(out, path);
    if (uri.hasQuery)
    {
        out += "?";
        UriEscapeInto(out, uri.query);
    }
    if (uri.hasFragment)
    {
        out += "#";
        UriEscapeInto(out, uri.fragment);
    }
    return out;
}
} // namespace vo
