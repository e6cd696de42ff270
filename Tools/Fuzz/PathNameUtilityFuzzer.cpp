// Fuzzes the path-name operations: the input cut at NUL bytes gives a path, a
// second path (also the prefix and the old root) and a third (the new root and
// the separator set); the whole input, NULs and all, is split into
// components. Each result is checked against what the operation promises.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace
{
bool EndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool StartsWith(std::string_view text, std::string_view head)
{
    return text.size() >= head.size() && text.substr(0, head.size()) == head;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();

    FuzzPieces pieces(data, size);
    const core::string path(pieces.PieceOrEmpty(0));
    const core::string other(pieces.PieceOrEmpty(1));
    const core::string third(pieces.PieceOrEmpty(2));
    const std::string_view p = path.view();

    DOROD_FUZZ_CHECK(AppendPathName(path, core::string()).view() == p);
    DOROD_FUZZ_CHECK(AppendPathName(core::string(), path).view() == p);
    core::string joined = AppendPathName(path, other);
    DOROD_FUZZ_CHECK(joined.size() <= path.size() + other.size() + 1);

    core::string extension = GetPathNameExtension(path);
    core::string stem = DeletePathNameExtension(path);
    DOROD_FUZZ_CHECK(extension.find('/') == core::string::npos);
    if (extension.empty())
        DOROD_FUZZ_CHECK(stem.size() == path.size() || (stem.size() + 1 == path.size() && p.back() == '.'));
    else
        DOROD_FUZZ_CHECK(AppendPathNameExtension(stem, extension).view() == p);
    DOROD_FUZZ_CHECK(StartsWith(p, stem.view()));

    core::string last = GetLastPathNameComponent(path);
    DOROD_FUZZ_CHECK(last.find('/') == core::string::npos && EndsWith(p, last.view()));
    DOROD_FUZZ_CHECK(EndsWith(p, DeleteFirstPathNameComponent(path).view()));
    core::string unslashed = DeleteLeadingSlash(path);
    DOROD_FUZZ_CHECK(unslashed.view() == p || unslashed.view() == p.substr(1));

    DOROD_FUZZ_CHECK(StartsWith(p, DeleteLastPathNameComponent(path).view()) ||
                     DeleteLastPathNameComponent(path).view() == "/");
    DOROD_FUZZ_CHECK(DeleteLastPathNameComponent(path, nullptr).view() == DeleteLastPathNameComponent(path).view());
    DOROD_FUZZ_CHECK(DeleteLastPathNameComponent(path, third.c_str()).size() <= path.size() + 1);

    core::string converted = path;
    ConvertBackslashesToSlashes(converted);
    DOROD_FUZZ_CHECK(converted.size() == path.size() && converted.find('\\') == core::string::npos);
    ConvertBackslashesToSlashes(pieces.Piece(0));
    DOROD_FUZZ_CHECK(converted.view() == pieces.Piece(0));
    ConvertBackslashesToSlashes(static_cast<char*>(nullptr));

    // The skipped-to position lies within the path, its terminator included.
    for (bool atStart : {true, false})
    {
        const char* rest = SkipPathPrefix(path.c_str(), other.c_str(), other.size(), atStart);
        DOROD_FUZZ_CHECK(rest >= path.c_str() && rest <= path.c_str() + path.size());
    }
    DOROD_FUZZ_CHECK(SkipPathPrefix(nullptr, other.c_str(), other.size(), true) != nullptr);
    DOROD_FUZZ_CHECK(SkipPathPrefix(path.c_str(), nullptr, 0, false) == path.c_str());

    core::string rooted = ReplacePathRoot(path, other, third);
    DOROD_FUZZ_CHECK(rooted.find('\\') == core::string::npos);
    DOROD_FUZZ_CHECK(rooted.size() <= path.size() + third.size() + 1);

    // Raw bytes, NULs included: every piece is non-empty, holds no separator
    // and comes from the text, so the pieces add up to no more than it.
    const char separator = size != 0 ? static_cast<char>(data[0]) : '/';
    size_t total = 0;
    for (const core::string& component : SplitPathComponents(reinterpret_cast<const char*>(data), size, separator))
    {
        DOROD_FUZZ_CHECK(!component.empty() && component.find(separator) == core::string::npos);
        total += component.size();
    }
    DOROD_FUZZ_CHECK(total <= size);
    DOROD_FUZZ_CHECK(SplitPathComponents(nullptr, 4, '/').empty());
    return 0;
}
