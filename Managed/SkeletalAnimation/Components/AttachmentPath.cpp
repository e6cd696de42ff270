/*
 * Splits a "skin/slot/name" path into its three parts, dropping empty pieces, so "/a//b/c" reads
 * the same as "a/b/c".
 */
#include "Managed/SkeletalAnimation/Components/AttachmentPath.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include <vector>

namespace SkeletalAnimation
{
void AttachmentPath_v::Constructor(vo::Vo2ZozString* fullPath)
{
    // The non-empty pieces between the separators, as (start, length).
    std::vector<std::pair<int32_t, int32_t>> pieces;
    const int32_t length = vo::NullCheck(fullPath)->length;
    int32_t start = 0;
    // The loop runs one past the last character so that the end of the text closes the final piece
    // as a separator would.
    for (int32_t i = 0; i <= length; ++i)
    {
        if (i < length && fullPath->chars[i] != u'/')
            continue;
        if (i > start)
            pieces.emplace_back(start, i - start);
        start = i + 1;
    }
    // An empty path, or one of separators alone, is accepted and gives three empty strings; a
    // single piece is an error.
    if (pieces.empty())
    {
        skin = slot = name = vo::StringNew("");
        return;
    }
    if (pieces.size() < 2)
        RaiseGeneral({"Not enough components in attachment path \"", fullPath, "\""});
    skin = vo::StringNewUTF16(fullPath->chars + pieces[0].first, pieces[0].second);
    slot = vo::StringNewUTF16(fullPath->chars + pieces[1].first, pieces[1].second);
    std::u16string rest;
    // Pieces after the second are joined without a separator: "a/b/c/d" gives the name "cd", and
    // "a/b" an empty one.
    for (size_t p = 2; p < pieces.size(); ++p)
        rest.append(fullPath->chars + pieces[p].first, static_cast<size_t>(pieces[p].second));
    name = vo::StringNewUTF16(rest.data(), static_cast<int32_t>(rest.size()));
}
} // namespace SkeletalAnimation
