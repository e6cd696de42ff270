/*
 * Builds a live skeleton from shared setup data and keeps its bones, slots, skin and constraints
 * working together. The constructor makes bones, then slots, then constraints, each step using the
 * ones before. UpdateCache sorts the bones into lists that run between constraints, and
 * UpdateWorldTransform walks those lists, so UpdateCache has to run again after the constraints or
 * the bone hierarchy change. Slots keep the order of the setup data, so a slot index means the
 * same in the data, the skins and here. Attachment lookups try the current skin first and the
 * default skin second.
 */
#include "Managed/SkeletalAnimation/Core/Skeleton.h"

#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/IkConstraint.h"
#include "Managed/SkeletalAnimation/Core/IkConstraintData.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"
#include "Managed/SkeletalAnimation/Core/SlotData.h"

namespace SkeletalAnimation
{
namespace
{
// Whether bone lies on constraint's chain: the walk from its last bone up
// through the parents to its first bone, both included.
bool ChainHolds(IkConstraint_o* constraint, Bone_o* bone)
{
    BoneList* chain = constraint->bones;
    if (chain->Count == 0)
        return false;
    Bone_o* first = chain->Data()[0];
    for (Bone_o* c = chain->Data()[chain->Count - 1]; c != nullptr; c = c->parent)
    {
        if (c == bone)
            return true;
        // Tested after the match, so the first bone itself counts as part of the chain while its
        // ancestors do not.
        if (c == first)
            return false;
    }
    return false;
}

// Whether the walk up from the last bone meets the first one.
bool ChainClosed(IkConstraint_o* constraint)
{
    BoneList* chain = constraint->bones;
    // An empty chain has nothing to close and passes; ChainHolds then matches no bone to it.
    if (chain->Count == 0)
        return true;
    Bone_o* first = chain->Data()[0];
    for (Bone_o* c = chain->Data()[chain->Count - 1]; c != nullptr; c = c->parent)
        if (c == first)
            return true;
    return false;
}
} // namespace

void Skeleton_o::Constructor(SkeletonData_o* skeletonData)
{
    boneCache = BoneCache::New();
    r = g = b = a = 1.0f;
    if (skeletonData == nullptr)
        RaiseArgumentNull("data");
    data = skeletonData;

    ExposedList<BoneData_o*>* boneDatas = data->bones;
    bones = BoneList::New(boneDatas->Count);
    for (int32_t i = 0; i < boneDatas->Count; ++i)
    {
        BoneData_o* boneData = boneDatas->Data()[i];
        Bone_o* parent = nullptr;
        if (boneData->parent != nullptr)
        {
            // Parents come before their children in well-formed data.
            const int32_t parentIndex = boneDatas->IndexOf(boneData->parent);
            // Parents are looked up among the bones already built, so a parent must have a lower
            // index. When bone 2 is being made the list holds bones 0 and 1, and a parent at index
            // 4 raises.
            if (parentIndex < 0 || parentIndex >= i)
                RaiseGeneral({"Bone's parent is not listed before it: ", boneData->name});
            parent = bones->Data()[parentIndex];
        }
        Bone_o* bone = vo::New<Bone_o>(boneData, this, parent);
        if (parent != nullptr)
            parent->children->Add(bone);
        bones->Add(bone);
    }

    ExposedList<SlotData_o*>* slotDatas = data->slots;
    slots = ExposedList<Slot_o*>::New(slotDatas->Count);
    // The draw order begins as the slot order but is a list of its own, so it can be rearranged
    // without disturbing slot indexes.
    drawOrder = ExposedList<Slot_o*>::New(slotDatas->Count);
    for (int32_t i = 0; i < slotDatas->Count; ++i)
    {
        SlotData_o* slotData = slotDatas->Data()[i];
        const int32_t boneIndex = boneDatas->IndexOf(slotData->boneData);
        if (boneIndex < 0)
            RaiseGeneral({"Slot's bone is not in the skeleton data: ", slotData->name});
        // One bone was added per bone data in the same order, so the data's index fits both lists.
        Bone_o* bone = bones->Data()[boneIndex];
        Slot_o* slot = vo::New<Slot_o>(slotData, bone);
        slots->Add(slot);
        drawOrder->Add(slot);
    }

    ExposedList<IkConstraintData_o*>* constraintDatas = data->ikConstraints;
    ikConstraints = ExposedList<IkConstraint_o*>::New(constraintDatas->Count);
    for (int32_t i = 0; i < constraintDatas->Count; ++i)
        ikConstraints->Add(vo::New<IkConstraint_o>(constraintDatas->Data()[i], this));

    // The order matters: the transform pass walks the lists that UpdateCache creates.
    UpdateCache();
    UpdateWorldTransform();
}

Bone_o* Skeleton_o::get_RootBone()
{
    // The first bone has no parent, since the constructor accepts a parent just at a lower index.
    return bones->Count == 0 ? nullptr : bones->Data()[0];
}

// Leaves one list more than there are constraints: list c holds bones to compute before constraint
// c is applied, and list c + 1 those to compute after it. Existing lists are emptied and reused.
void Skeleton_o::UpdateCache()
{
    const int32_t n = ikConstraints->Count;
    IkConstraint_o* const* constraints = ikConstraints->Data();
    // Chains the walk cannot close are rejected before the cache changes.
    for (int32_t i = 0; i < n; ++i)
        if (!ChainClosed(constraints[i]))
            RaiseGeneral({"IK constraint's first bone is not an ancestor of its last bone: ", constraints[i]->data->name});

    if (boneCache->Count > n + 1)
        boneCache->RemoveRange(n + 1, boneCache->Count - (n + 1));
    for (int32_t i = 0; i < boneCache->Count; ++i)
        boneCache->Data()[i]->Clear(true);
    while (boneCache->Count < n + 1)
        boneCache->Add(BoneList::New());

    BoneList* const* lists = boneCache->Data();
    for (int32_t i = 0; i < bones->Count; ++i)
    {
        Bone_o* bone = bones->Data()[i];
        bool matched = false;
        // Climbs from the bone itself until some ancestor lies on a chain, so bones hanging below
        // a chain are caught too. Take one constraint over an upper and a lower arm: a hand under
        // the lower arm is not on the chain, but its parent is, so the hand goes into lists 0 and
        // 1. The nearest ancestor decides, and among constraints sharing that ancestor the lowest
        // index wins.
        for (Bone_o* current = bone; current != nullptr && !matched; current = current->parent)
        {
            for (int32_t c = 0; c < n; ++c)
            {
                if (ChainHolds(constraints[c], current))
                {
                    lists[c]->Add(bone);
                    lists[c + 1]->Add(bone);
                    matched = true;
                    break;
                }
            }
        }
        // A bone that no constraint affects is computed once, in the first list, ahead of the
        // constraints.
        if (!matched)
            lists[0]->Add(bone);
    }
}

void Skeleton_o::UpdateWorldTransform()
{
    Bone_o* const* allBones = bones->Data();
    // Each pass starts again from the unconstrained rotation, so that results of the previous pass
    // do not carry over into this one.
    for (int32_t i = 0, n = bones->Count; i < n; ++i)
        allBones[i]->ikRotation = allBones[i]->rotation;
    BoneList* const* lists = boneCache->Data();
    IkConstraint_o* const* constraints = ikConstraints->Data();
    // A constraint list changed since the last UpdateCache applies only the
    // constraints it still holds.
    const int32_t constraintCount = ikConstraints->Count;
    // There is no constraint after the final list. Two constraints make three lists, run as list
    // 0, constraint 0, list 1, constraint 1, list 2.
    const int32_t last = boneCache->Count - 1;
    for (int32_t i = 0; i <= last; ++i)
    {
        BoneList* list = lists[i];
        Bone_o* const* listBones = list->Data();
        // UpdateCache fills each list in skeleton order, which puts a parent ahead of its children
        // within the list.
        for (int32_t j = 0, n = list->Count; j < n; ++j)
            listBones[j]->UpdateWorldTransform();
        if (i < last && i < constraintCount)
            constraints[i]->Apply();
    }
}

void Skeleton_o::SetToSetupPose()
{
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton_o::SetBonesToSetupPose()
{
    for (int32_t i = 0; i < bones->Count; ++i)
        bones->Data()[i]->SetToSetupPose();
    // Constraint settings are reset along with the bones, as they are part of the pose. World
    // transforms are not recomputed here.
    for (int32_t i = 0; i < ikConstraints->Count; ++i)
    {
        IkConstraint_o* constraint = ikConstraints->Data()[i];
        constraint->bendDirection = constraint->data->bendDirection;
        constraint->mix = constraint->data->mix;
    }
}

void Skeleton_o::SetSlotsToSetupPose()
{
    // Rebuilding from slots undoes any reordering of the draw order.
    drawOrder->Clear(true);
    for (int32_t i = 0; i < slots->Count; ++i)
        drawOrder->Add(slots->Data()[i]);
    // i is the slot's place in slots, not in the draw order.
    for (int32_t i = 0; i < slots->Count; ++i)
        slots->Data()[i]->SetToSetupPoseAt(i);
}

Bone_o* Skeleton_o::FindBone(vo::Vo2ZozString* boneName)
{
    const int32_t i = FindBoneIndex(boneName);
    return i < 0 ? nullptr : bones->Data()[i];
}

int32_t Skeleton_o::FindBoneIndex(vo::Vo2ZozString* boneName)
{
    if (boneName == nullptr)
        RaiseArgumentNull("boneName");
    // When names repeat, the first bone wins; -1 means that none matched.
    for (int32_t i = 0; i < bones->Count; ++i)
        if (TextEquals(bones->Data()[i]->data->name, boneName))
            return i;
    return -1;
}

Slot_o* Skeleton_o::FindSlot(vo::Vo2ZozString* slotName)
{
    const int32_t i = FindSlotIndex(slotName);
    return i < 0 ? nullptr : slots->Data()[i];
}

int32_t Skeleton_o::FindSlotIndex(vo::Vo2ZozString* slotName)
{
    if (slotName == nullptr)
        RaiseArgumentNull("slotName");
    for (int32_t i = 0; i < slots->Count; ++i)
        if (TextEquals(slots->Data()[i]->data->name, slotName))
            return i;
    return -1;
}

IkConstraint_o* Skeleton_o::FindIkConstraint(vo::Vo2ZozString* constraintName)
{
    if (constraintName == nullptr)
        RaiseArgumentNull("constraintName");
    for (int32_t i = 0; i < ikConstraints->Count; ++i)
        if (TextEquals(ikConstraints->Data()[i]->data->name, constraintName))
            return ikConstraints->Data()[i];
    return nullptr;
}

void Skeleton_o::SetSkinByName(vo::Vo2ZozString* skinName)
{
    // Raises before anything changes if the name is unknown, so the current skin stays.
    Skin_o* found = data->FindSkin(skinName);
    if (found == nullptr)
        RaiseMessage(vo::corlib::ArgumentException(), {"Skin not found: ", skinName});
    SetSkin(found);
}

// Replacing a skin leaves the exchange of attachments to AttachAll. With no skin set, each slot
// that names a setup attachment gets it from the new skin, and a slot the skin has nothing for
// keeps what it shows. Passing null clears the skin and leaves the slots untouched.
void Skeleton_o::SetSkin(Skin_o* newSkin)
{
    if (newSkin != nullptr)
    {
        if (skin != nullptr)
            newSkin->AttachAll(this, skin);
        else
        {
            for (int32_t i = 0; i < slots->Count; ++i)
            {
                Slot_o* slot = slots->Data()[i];
                vo::Vo2ZozString* name = slot->data->attachmentName;
                if (name == nullptr)
                    continue;
                Attachment_o* attachment = newSkin->GetAttachment(i, name);
                if (attachment != nullptr)
                    slot->set_Attachment(attachment);
            }
        }
    }
    skin = newSkin;
}

Attachment_o* Skeleton_o::GetAttachmentBySlotName(vo::Vo2ZozString* slotName, vo::Vo2ZozString* attachmentName)
{
    // The index comes from the setup data, which works because the slots were created in that
    // order.
    return GetAttachment(data->FindSlotIndex(slotName), attachmentName);
}

Attachment_o* Skeleton_o::GetAttachment(int32_t slotIndex, vo::Vo2ZozString* attachmentName)
{
    if (attachmentName == nullptr)
        RaiseArgumentNull("attachmentName");
    // A miss in the current skin falls through to the default skin, so a skin needs to hold just
    // what differs.
    if (skin != nullptr)
        if (Attachment_o* attachment = skin->GetAttachment(slotIndex, attachmentName))
            return attachment;
    if (data->defaultSkin != nullptr)
        return data->defaultSkin->GetAttachment(slotIndex, attachmentName);
    return nullptr;
}

void Skeleton_o::SetAttachment(vo::Vo2ZozString* slotName, vo::Vo2ZozString* attachmentName)
{
    if (slotName == nullptr)
        RaiseArgumentNull("slotName");
    for (int32_t i = 0; i < slots->Count; ++i)
    {
        Slot_o* slot = slots->Data()[i];
        if (!TextEquals(slot->data->name, slotName))
            continue;
        // A null name empties the slot. This is reached after the slot has been found, so an
        // unknown slot name raises even when the attachment name is null.
        if (attachmentName == nullptr)
        {
            slot->set_Attachment(nullptr);
            return;
        }
        Attachment_o* attachment = GetAttachment(i, attachmentName);
        if (attachment == nullptr)
            RaiseGeneral({"Attachment not found: ", attachmentName, ", for slot: ", slotName});
        slot->set_Attachment(attachment);
        return;
    }
    RaiseGeneral({"Slot not found: ", slotName});
}

void Skeleton_o::Update(float delta)
{
    // Advances the clock alone; no bone moves and no transform is recomputed.
    time += delta;
}

// The accessors: plain reads and writes of the fields.
SkeletonData_o* Skeleton_o::get_Data()
{
    return data;
}
BoneList* Skeleton_o::get_Bones()
{
    return bones;
}
ExposedList<Slot_o*>* Skeleton_o::get_Slots()
{
    return slots;
}
ExposedList<Slot_o*>* Skeleton_o::get_DrawOrder()
{
    return drawOrder;
}
ExposedList<IkConstraint_o*>* Skeleton_o::get_IkConstraints()
{
    return ikConstraints;
}
void Skeleton_o::set_IkConstraints(ExposedList<IkConstraint_o*>* value)
{
    // The bone lists still describe the old constraints until UpdateCache is called.
    ikConstraints = value;
}
Skin_o* Skeleton_o::get_Skin()
{
    return skin;
}
void Skeleton_o::set_Skin(Skin_o* value)
{
    // Swaps the skin for later lookups without touching the slots, unlike SetSkin, which also
    // changes their attachments.
    skin = value;
}
float Skeleton_o::get_R()
{
    return r;
}
void Skeleton_o::set_R(float value)
{
    r = value;
}
float Skeleton_o::get_G()
{
    return g;
}
void Skeleton_o::set_G(float value)
{
    g = value;
}
float Skeleton_o::get_B()
{
    return b;
}
void Skeleton_o::set_B(float value)
{
    b = value;
}
float Skeleton_o::get_A()
{
    return a;
}
void Skeleton_o::set_A(float value)
{
    a = value;
}
float Skeleton_o::get_Time()
{
    return time;
}
void Skeleton_o::set_Time(float value)
{
    time = value;
}
bool Skeleton_o::get_FlipX()
{
    return flipX;
}
void Skeleton_o::set_FlipX(bool value)
{
    flipX = value;
}
bool Skeleton_o::get_FlipY()
{
    return flipY;
}
void Skeleton_o::set_FlipY(bool value)
{
    flipY = value;
}
float Skeleton_o::get_X()
{
    return x;
}
void Skeleton_o::set_X(float value)
{
    // Region and mesh attachments add this when they compute vertices, so a move shows there
    // without a new transform pass. The same is true of y.
    x = value;
}
float Skeleton_o::get_Y()
{
    return y;
}
void Skeleton_o::set_Y(float value)
{
    y = value;
}
} // namespace SkeletalAnimation
