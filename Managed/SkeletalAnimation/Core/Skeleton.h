// SkeletalAnimation.Skeleton: one posed instance of a SkeletonData: a bone
// per bone data, a slot per slot data, the draw order, an IK constraint per
// constraint data, the current skin, a tint, a clock, flips and a position.
//
// UpdateCache fixes the update order once: boneCache holds one list per IK
// constraint plus one; a bone in a constraint's chain (or below it) sits in
// lists i and i + 1 of the first constraint it matches (its nearest
// ancestor level first, then the lowest constraint index), every other bone
// in list 0. UpdateWorldTransform walks those lists, applying constraint i
// between lists i and i + 1, so each bone is updated at most twice; it
// allocates nothing and searches nothing. Main thread.
#pragma once

#include "Managed/SkeletalAnimation/Core/Bone.h"

namespace SkeletalAnimation
{
using BoneCache = ExposedList<BoneList*>;

VO_MANAGED_CLASS(Skeleton, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public | InitOnly, SkeletonData_o*, data),
    FIELD(Public | InitOnly, BoneList*, bones),
    FIELD(Public | InitOnly, ExposedList<Slot_o*>*, slots),
    FIELD(Public | InitOnly, ExposedList<Slot_o*>*, drawOrder),
    FIELD(Public, ExposedList<IkConstraint_o*>*, ikConstraints),
    FIELD(Private, BoneCache*, boneCache),
    FIELD(Public, Skin_o*, skin),
    FIELD(Public, float, r),
    FIELD(Public, float, g),
    FIELD(Public, float, b),
    FIELD(Public, float, a),
    FIELD(Public, float, time),
    FIELD(Public, bool, flipX),
    FIELD(Public, bool, flipY),
    FIELD(Public, float, x),
    FIELD(Public, float, y),
    PROPERTY(Public, SkeletonData_o*, Data, get),
    PROPERTY(Public, BoneList*, Bones, get),
    PROPERTY(Public, ExposedList<Slot_o*>*, Slots, get),
    PROPERTY(Public, ExposedList<Slot_o*>*, DrawOrder, get),
    PROPERTY(Public, ExposedList<IkConstraint_o*>*, IkConstraints, get, set),
    PROPERTY(Public, Skin_o*, Skin, get, set),
    PROPERTY(Public, float, R, get, set),
    PROPERTY(Public, float, G, get, set),
    PROPERTY(Public, float, B, get, set),
    PROPERTY(Public, float, A, get, set),
    PROPERTY(Public, float, Time, get, set),
    PROPERTY(Public, bool, FlipX, get, set),
    PROPERTY(Public, bool, FlipY, get, set),
    PROPERTY(Public, float, X, get, set),
    PROPERTY(Public, float, Y, get, set),
    // A null data raises ArgumentNullException "data".
    CTOR(Public, (SkeletonData_o * data)),
    PROPERTY(Public, Bone_o*, RootBone, get),
    // A constraint whose first bone is neither its last bone nor an ancestor
    // of it raises a general error naming the constraint and leaves the
    // cache as it was.
    METHOD(Public, void, UpdateCache, ()),
    METHOD(Public, void, UpdateWorldTransform, ()),
    METHOD(Public, void, SetToSetupPose, ()),
    METHOD(Public, void, SetBonesToSetupPose, ()),
    METHOD(Public, void, SetSlotsToSetupPose, ()),
    METHOD(Public, Bone_o*, FindBone, (vo::Vo2ZozString * boneName)),
    METHOD(Public, int32_t, FindBoneIndex, (vo::Vo2ZozString * boneName)),
    METHOD(Public, Slot_o*, FindSlot, (vo::Vo2ZozString * slotName)),
    METHOD(Public, int32_t, FindSlotIndex, (vo::Vo2ZozString * slotName)),
    METHOD(Public, IkConstraint_o*, FindIkConstraint, (vo::Vo2ZozString * constraintName)),
    // ArgumentException for a name no skin of the data has.
    METHOD_AS(Public, void, SetSkinByName, SetSkin, (vo::Vo2ZozString * skinName)),
    METHOD(Public, void, SetSkin, (Skin_o * newSkin)),
    METHOD_AS(Public, Attachment_o*, GetAttachmentBySlotName, GetAttachment,
              (vo::Vo2ZozString * slotName, vo::Vo2ZozString* attachmentName)),
    METHOD(Public, Attachment_o*, GetAttachment, (int32_t slotIndex, vo::Vo2ZozString* attachmentName)),
    // A general error when no slot has the name, or neither skin holds the
    // attachment for it; nothing changes then.
    METHOD(Public, void, SetAttachment, (vo::Vo2ZozString * slotName, vo::Vo2ZozString* attachmentName)),
    METHOD(Public, void, Update, (float delta)),
    CPP(BoneCache* GetBoneCache() const { return boneCache; }));
} // namespace SkeletalAnimation
