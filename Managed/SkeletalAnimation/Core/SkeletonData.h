// SkeletalAnimation.SkeletonData: the setup data of one skeleton as read from
// its file (bones with each parent before its children, slots in setup draw
// order, skins, events, animations, IK constraints in applying order, the
// setup bounds' size and the editor's texts). A plain container: skeletons
// share it and never change it. Lookups by name are linear, ordinal and
// give the first match, or null (-1 for the index lookups); a null name
// raises ArgumentNullException naming the parameter.
#pragma once

#include "Managed/SkeletalAnimation/Core/ExposedList.h"
#include "Managed/SkeletalAnimation/Core/Types.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonData, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, name),
    FIELD(Public, ExposedList<BoneData_o*>*, bones),
    FIELD(Public, ExposedList<SlotData_o*>*, slots),
    FIELD(Public, ExposedList<Skin_o*>*, skins),
    FIELD(Public, Skin_o*, defaultSkin),
    FIELD(Public, ExposedList<EventData_o*>*, events),
    FIELD(Public, ExposedList<Animation_o*>*, animations),
    FIELD(Public, ExposedList<IkConstraintData_o*>*, ikConstraints),
    FIELD(Public, float, width),
    FIELD(Public, float, height),
    FIELD(Public, vo::Vo2ZozString*, version),
    FIELD(Public, vo::Vo2ZozString*, hash),
    FIELD(Public, vo::Vo2ZozString*, imagesPath),
    PROPERTY(Public, vo::Vo2ZozString*, Name, get, set),
    PROPERTY(Public, ExposedList<BoneData_o*>*, Bones, get),
    PROPERTY(Public, ExposedList<SlotData_o*>*, Slots, get),
    PROPERTY(Public, ExposedList<Skin_o*>*, Skins, get, set),
    PROPERTY(Public, Skin_o*, DefaultSkin, get, set),
    PROPERTY(Public, ExposedList<EventData_o*>*, Events, get, set),
    PROPERTY(Public, ExposedList<Animation_o*>*, Animations, get, set),
    PROPERTY(Public, ExposedList<IkConstraintData_o*>*, IkConstraints, get, set),
    PROPERTY(Public, float, Width, get, set),
    PROPERTY(Public, float, Height, get, set),
    PROPERTY(Public, vo::Vo2ZozString*, Version, get, set),
    PROPERTY(Public, vo::Vo2ZozString*, Hash, get, set),
    CTOR(Public, ()),
    METHOD(Public, BoneData_o*, FindBone, (vo::Vo2ZozString * boneName)),
    METHOD(Public, int32_t, FindBoneIndex, (vo::Vo2ZozString * boneName)),
    METHOD(Public, SlotData_o*, FindSlot, (vo::Vo2ZozString * slotName)),
    METHOD(Public, int32_t, FindSlotIndex, (vo::Vo2ZozString * slotName)),
    METHOD(Public, Skin_o*, FindSkin, (vo::Vo2ZozString * skinName)),
    METHOD(Public, EventData_o*, FindEvent, (vo::Vo2ZozString * eventDataName)),
    METHOD(Public, Animation_o*, FindAnimation, (vo::Vo2ZozString * animationName)),
    METHOD(Public, IkConstraintData_o*, FindIkConstraint, (vo::Vo2ZozString * constraintName)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace SkeletalAnimation
