/*
 * Makes the shared comparer on first request, keeps it in the class statics, and answers equality
 * and hash for keys that must not be null.
 */
#include "Managed/SkeletalAnimation/Core/AttachmentKeyComparer.h"

#include "Platform/ScriptingRuntime/VoEqualityComparer.h"

namespace SkeletalAnimation
{
AttachmentKeyComparer_o* AttachmentKeyComparer_o::Shared()
{
    vo_Statics* statics = vo_GetStatics();
    if (statics->Instance == nullptr)
        statics->Instance = vo::New<AttachmentKeyComparer_o>();
    return statics->Instance;
}

bool AttachmentKeyComparer_o::Equals(AttachmentKey_o* x, AttachmentKey_o* y)
{
    vo::NullCheck(x);
    vo::NullCheck(y);
    // The two integer tests come first, so names are compared only when slot and hash agree.
    return x->slotIndex == y->slotIndex && x->nameHash == y->nameHash && vo::StringTextEquals(x->name, y->name);
}

int32_t AttachmentKeyComparer_o::GetHashCode(AttachmentKey_o* key)
{
    return vo::NullCheck(key)->slotIndex;
}
} // namespace SkeletalAnimation
