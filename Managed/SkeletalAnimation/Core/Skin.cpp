/*
 * Stores and swaps attachments through one dictionary whose keys pair a slot index with a name.
 * Adding and getting build a new key per call, so a match rests on the comparer's equality, not on
 * key identity. The per-slot searches and AttachAll walk the whole dictionary instead, because it
 * has no index by slot alone.
 */
#include "Managed/SkeletalAnimation/Core/Skin.h"

#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"

namespace SkeletalAnimation
{
void Skin_o::Constructor(vo::Vo2ZozString* skinName)
{
    if (skinName == nullptr)
        RaiseArgumentNull("name");
    name = skinName;
    attachments = SkinMap::New();
}

vo::Vo2ZozString* Skin_o::get_Name()
{
    return name;
}

void Skin_o::AddAttachment(int32_t slotIndex, vo::Vo2ZozString* attachmentName, Attachment_o* attachment)
{
    if (attachment == nullptr)
        RaiseArgumentNull("attachment");
    attachments->Set(vo::New<AttachmentKey_o>(slotIndex, attachmentName), attachment);
}

Attachment_o* Skin_o::GetAttachment(int32_t slotIndex, vo::Vo2ZozString* attachmentName)
{
    Attachment_o* attachment = nullptr;
    attachments->TryGetValue(vo::New<AttachmentKey_o>(slotIndex, attachmentName), &attachment);
    return attachment;
}

void Skin_o::FindNamesForSlot(int32_t slotIndex, ExposedList<vo::Vo2ZozString*>* names)
{
    if (names == nullptr)
        RaiseArgumentNull("names");
    for (auto it = attachments->Begin(); it.MoveNext();)
        if (it.Key()->slotIndex == slotIndex)
            names->Add(it.Key()->name);
}

void Skin_o::FindAttachmentsForSlot(int32_t slotIndex, ExposedList<Attachment_o*>* found)
{
    if (found == nullptr)
        RaiseArgumentNull("attachments");
    for (auto it = attachments->Begin(); it.MoveNext();)
        if (it.Key()->slotIndex == slotIndex)
            found->Add(it.Value());
}

void Skin_o::AttachAll(Skeleton_o* skeleton, Skin_o* oldSkin)
{
    ExposedList<Slot_o*>* slots = vo::NullCheck(skeleton)->slots;
    // The loop changes slots but neither dictionary, so the walk stays valid even when oldSkin is
    // this skin.
    for (auto it = vo::NullCheck(oldSkin)->attachments->Begin(); it.MoveNext();)
    {
        AttachmentKey_o* key = it.Key();
        // A key under a slot the skeleton lacks (a skin entry whose slot name
        // the reader did not find) names no slot to swap.
        if (static_cast<uint32_t>(key->slotIndex) >= static_cast<uint32_t>(slots->Count))
            continue;
        // The unsigned comparison above also rejects negative indices: -1 becomes 4294967295,
        // which no Count reaches.
        Slot_o* slot = slots->Data()[key->slotIndex];
        // This compares object identity, so a slot that is empty or was given another attachment
        // since keeps what it shows.
        if (slot->attachment != it.Value())
            continue;
        Attachment_o* attachment = GetAttachment(key->slotIndex, key->name);
        // Without a counterpart in this skin, the slot keeps oldSkin's attachment rather than
        // becoming empty.
        if (attachment != nullptr)
            slot->set_Attachment(attachment);
    }
}

vo::Vo2ZozString* Skin_o::ToString()
{
    return name;
}
} // namespace SkeletalAnimation
