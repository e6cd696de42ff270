// SkeletalAnimation.AttachmentKeyComparer: the one stateless equality of
// skin keys, shared by every skin's map. Keys are equal when slot index,
// name hash and name (ordinal) agree; the hash is the slot index alone, so
// all attachments of a slot share a bucket and the name hash only speeds the
// equality test.
#pragma once

#include "Managed/SkeletalAnimation/Core/AttachmentKey.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(AttachmentKeyComparer, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic | vo::kClassSealed,
    STATIC_FIELD(Public | InitOnly, AttachmentKeyComparer_o*, Instance),
    METHOD(Public, bool, Equals, (AttachmentKey_o * x, AttachmentKey_o* y)),
    METHOD(Public, int32_t, GetHashCode, (AttachmentKey_o * key)),
    // The shared instance, made on first use.
    CPP(static AttachmentKeyComparer_o* Shared();));
} // namespace SkeletalAnimation

// Skins' maps hash and compare their keys through the shared comparer.
template <> struct vo::DictionaryKeyTraits<SkeletalAnimation::AttachmentKey_o*>
{
    static int32_t Hash(SkeletalAnimation::AttachmentKey_o* key)
    {
        return SkeletalAnimation::AttachmentKeyComparer_o::Shared()->GetHashCode(key);
    }
    static bool Equal(SkeletalAnimation::AttachmentKey_o* a, SkeletalAnimation::AttachmentKey_o* b)
    {
        return SkeletalAnimation::AttachmentKeyComparer_o::Shared()->Equals(a, b);
    }
    static bool IsNull(SkeletalAnimation::AttachmentKey_o* key) { return key == nullptr; }
};
