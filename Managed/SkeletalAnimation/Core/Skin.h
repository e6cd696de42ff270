// SkeletalAnimation.Skin: a named set of attachments keyed by slot index and
// attachment name (the class library's Dictionary over AttachmentKey, hashed
// and compared by the shared AttachmentKeyComparer). An addition under an
// equal key replaces the earlier attachment. Skins hold no pose state and
// are shared by every skeleton of the same data. Main thread.
#pragma once

#include "Managed/SkeletalAnimation/Core/Attachment.h"
#include "Managed/SkeletalAnimation/Core/AttachmentKeyComparer.h"
#include "Managed/SkeletalAnimation/Core/ExposedList.h"

namespace SkeletalAnimation
{
using SkinMap = vo::Dictionary<AttachmentKey_o*, Attachment_o*>;

VO_MANAGED_CLASS(Skin, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public | InitOnly, vo::Vo2ZozString*, name),
    FIELD(Private | InitOnly, SkinMap*, attachments),
    // A null name raises ArgumentNullException "name".
    CTOR(Public, (vo::Vo2ZozString * name)),
    PROPERTY(Public, vo::Vo2ZozString*, Name, get),
    // A null attachment raises ArgumentNullException "attachment".
    METHOD(Public, void, AddAttachment, (int32_t slotIndex, vo::Vo2ZozString* name, Attachment_o* attachment)),
    // Null when the skin has nothing under the key.
    METHOD(Public, Attachment_o*, GetAttachment, (int32_t slotIndex, vo::Vo2ZozString* name)),
    // Append (without clearing) the names, or the attachments, of every key
    // of the slot; a null list raises ArgumentNullException "names" or
    // "attachments".
    METHOD(Public, void, FindNamesForSlot, (int32_t slotIndex, ExposedList<vo::Vo2ZozString*>* names)),
    METHOD(Public, void, FindAttachmentsForSlot, (int32_t slotIndex, ExposedList<Attachment_o*>* attachments)),
    // When the skeleton's skin changes from oldSkin to this: every slot that
    // shows exactly oldSkin's attachment of a key gets this skin's
    // attachment of the same key, when this skin has one. Keys whose slot
    // index the skeleton lacks are skipped.
    METHOD(Public, void, AttachAll, (Skeleton_o * skeleton, Skin_o* oldSkin)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace SkeletalAnimation
