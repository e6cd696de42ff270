/*
 * Fills in a skin key's slot index, name and name hash at construction, and prints the key as slot
 * index, colon and name, such as 3:head.
 */
#include "Managed/SkeletalAnimation/Core/AttachmentKey.h"

#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SkeletalAnimation
{
void AttachmentKey_o::Constructor(int32_t index, vo::Vo2ZozString* attachmentName)
{
    slotIndex = index;
    name = attachmentName;
    nameHash = vo::StringHashOf(vo::NullCheck(attachmentName));
}

vo::Vo2ZozString* AttachmentKey_o::ToString()
{
    return vo::Concat(slotIndex, ":", name);
}
} // namespace SkeletalAnimation
