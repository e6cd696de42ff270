/*
 * Builds path results by locating separators and dots, then copying the wanted range into a new
 * string. Most extracting functions end in Part, which clamps the range, so they can pass a
 * position just past the end. SkipPathPrefix is the exception: it returns a pointer into the
 * caller's text. ReplacePathRoot combines the slash conversion, Part and AppendPathName.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include <string_view>

namespace
{
// A position at or past the end gives an empty string; that test also keeps the subtraction below
// from wrapping. A count beyond the end, npos included, is cut to what remains.
core::string Part(const core::string& text, size_t position, size_t count = core::string::npos)
{
    if (position >= text.size())
        return core::string(kMemString);
    size_t rest = text.size() - position;
    return core::string(text.c_str() + position, count < rest ? count : rest, kMemString);
}

// The position of the last '.' of the last component, npos when it has none.
size_t ExtensionDot(const core::string& path)
{
    size_t dot = path.rfind('.');
    if (dot == core::string::npos)
        return dot;
    size_t slash = path.rfind('/');
    // In "a.b/c" the dot at 1 comes before the slash at 3, so it belongs to a directory. A leading
    // dot does count: ".profile" has the extension "profile".
    if (slash != core::string::npos && slash > dot)
        return core::string::npos;
    return dot;
}
}

core::string AppendPathName(const core::string& a, const core::string& b)
{
    if (a.empty())
        return core::string(b.c_str(), b.size(), kMemString);
    if (b.empty())
        return core::string(a.c_str(), a.size(), kMemString);

    core::string result(kMemString);
    result.reserve(a.size() + b.size() + 1);
    result.append(a);
    // Both strings are non-empty by now, so back() and b[0] exist. At most one slash is dropped:
    // "a/" and "/b" give "a/b", but "a//" and "/b" give "a//b".
    bool aSlash = a.back() == '/';
    bool bSlash = b[0] == '/';
    if (aSlash && bSlash)
        result.append(b.c_str() + 1, b.size() - 1);
    else if (aSlash || bSlash)
        result.append(b);
    else
    {
        result.push_back('/');
        result.append(b);
    }
    return result;
}

core::string AppendPathNameExtension(const core::string& path, const core::string& extension)
{
    core::string result(path.c_str(), path.size(), kMemString);
    if (extension.empty())
        return result;
    result.reserve(path.size() + extension.size() + 1);
    // The dot is added unconditionally, so extension is expected without one: "a" with ".txt"
    // gives "a..txt".
    result.push_back('.');
    result.append(extension);
    return result;
}

core::string GetPathNameExtension(const core::string& path)
{
    size_t dot = ExtensionDot(path);
    if (dot == core::string::npos)
        return core::string(kMemString);
    // For "file." the position equals the size and Part returns empty, so callers cannot tell a
    // trailing dot from no dot.
    return Part(path, dot + 1);
}

core::string DeletePathNameExtension(const core::string& path)
{
    size_t dot = ExtensionDot(path);
    if (dot == core::string::npos)
        return core::string(path.c_str(), path.size(), kMemString);
    return Part(path, 0, dot);
}

core::string DeleteLastPathNameComponent(const core::string& path, const char* separators)
{
    if (separators == nullptr)
        separators = "/";
    // Three backward searches find the end of the last component, the separator before it and the
    // end of what precedes that. For "/a/b//" they stop at 3, 2 and 1, leaving "/a"; for "/a" the
    // third finds nothing, which means the root.
    std::string_view text = path.view();
    size_t last = text.find_last_not_of(separators);
    if (last == std::string_view::npos)
        return core::string(kMemString);
    size_t separator = text.find_last_of(separators, last);
    if (separator == std::string_view::npos)
        return core::string(kMemString);
    size_t kept = text.find_last_not_of(separators, separator);
    if (kept == std::string_view::npos)
        return core::string("/", kMemString);
    return Part(path, 0, kept + 1);
}

core::string GetLastPathNameComponent(const core::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == core::string::npos)
        return core::string(path.c_str(), path.size(), kMemString);
    // A trailing slash gives an empty result ("a/b/"), whereas DeleteLastPathNameComponent ignores
    // trailing separators.
    return Part(path, slash + 1);
}

core::string DeleteFirstPathNameComponent(const core::string& path)
{
    size_t slash = path.find('/');
    if (slash == core::string::npos)
        return core::string(kMemString);
    // In an absolute path the first component is the empty text before the slash, so "/a/b" gives
    // "a/b".
    return Part(path, slash + 1);
}

core::string DeleteLeadingSlash(const core::string& path)
{
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        return Part(path, 1);
    return core::string(path.c_str(), path.size(), kMemString);
}

void ConvertBackslashesToSlashes(char* characters)
{
    if (characters == nullptr)
        return;
    // The text must be writable and null-terminated, since the terminator alone ends the loop.
    for (char* c = characters; *c != '\0'; ++c)
    {
        if (*c == '\\')
            *c = '/';
    }
}

void ConvertBackslashesToSlashes(core::string& path)
{
    // Only a string that holds a backslash is made writable, so external text
    // without one is never copied.
    if (path.find('\\') == core::string::npos)
        return;
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
}

const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool atStart)
{
    if (path == nullptr)
        return "";
    if (prefix == nullptr || prefixLength == 0)
        return path;

    // path must be null-terminated, while prefix need not be, because its length is given.
    std::string_view text(path);
    std::string_view wanted(prefix, prefixLength);
    const char* rest;
    if (atStart)
    {
        // substr stops at the end of text, so a path shorter than the prefix compares unequal
        // instead of being read past its end.
        if (text.substr(0, prefixLength) != wanted)
            return path;
        rest = path + prefixLength;
    }
    else
    {
        size_t found = text.find(wanted);
        if (found == std::string_view::npos)
            return path;
        rest = path + found + prefixLength;
    }
    // The match need not end at a component boundary: skipping "Assets" in "Assets2/x" leaves
    // "2/x". The result points into path and is valid only as long as that text is.
    while (*rest == '/')
        ++rest;
    return rest;
}

core::string ReplacePathRoot(const core::string& path, const core::string& oldRoot, const core::string& newRoot)
{
    // The conversion works in place, so it needs its own copies. With roots "old" and "new",
    // "old\a.txt" becomes "old/a.txt", Part leaves "/a.txt" and the join gives "new/a.txt".
    core::string convertedPath(path.c_str(), path.size(), kMemString);
    core::string convertedNewRoot(newRoot.c_str(), newRoot.size(), kMemString);
    ConvertBackslashesToSlashes(convertedPath);
    ConvertBackslashesToSlashes(convertedNewRoot);
    // Converting the old root changes no length, and only its length is used.
    return AppendPathName(convertedNewRoot, Part(convertedPath, oldRoot.size()));
}

std::vector<core::string> SplitPathComponents(const char* characters, size_t length, char separator)
{
    std::vector<core::string> pieces;
    if (characters == nullptr)
        return pieces;
    size_t start = 0;
    // Running up to length inclusive flushes a last piece that no separator follows; testing i ==
    // length first keeps characters[length] from being read.
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || characters[i] == separator)
        {
            // Adjacent, leading or trailing separators make i equal start, which drops the empty
            // piece: "a//b" gives "a" and "b".
            if (i > start)
                pieces.emplace_back(characters + start, i - start, kMemString);
            start = i + 1;
        }
    }
    return pieces;
}
