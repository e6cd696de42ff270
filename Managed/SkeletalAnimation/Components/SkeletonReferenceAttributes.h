// The reference attributes: marks on text settings that name a bone, slot,
// attachment, animation, event or IK constraint of a skeleton, so that the
// editor can offer the skeleton's names. At run time they only hold their
// settings; nothing reads them. As with the engine's own field decorations,
// the family shares one header.
#pragma once

#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
// dataField names the sibling setting holding the skeleton source (a
// skeleton renderer or a skeleton data asset; empty: the component's own);
// only names beginning with startsWith are offered.
VO_MANAGED_CLASS(SkeletonReferenceAttribute, DorodEngine::InspectorPropertyAttribute_o, kSkeletalAnimationAssembly,
                 "SkeletalAnimation", vo::kClassPublic | vo::kClassAbstract,
    FIELD(Public, vo::Vo2ZozString*, dataField, vo::StringNew("")),
    FIELD(Public, vo::Vo2ZozString*, startsWith, vo::StringNew("")),
    CTOR(Protected, ()));

VO_MANAGED_CLASS(BoneReferenceAttribute, SkeletonReferenceAttribute_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    CTOR(Public, (vo::Vo2ZozString * startsWith, vo::Vo2ZozString* dataField)));

VO_MANAGED_CLASS(SlotReferenceAttribute, SkeletonReferenceAttribute_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    FIELD(Public, bool, containsBoundingBoxes),
    CTOR(Public, (vo::Vo2ZozString * startsWith, vo::Vo2ZozString* dataField, bool containsBoundingBoxes)));

// slotField names the sibling setting holding the slot name (empty: none).
VO_MANAGED_CLASS(AttachmentReferenceAttribute, SkeletonReferenceAttribute_o, kSkeletalAnimationAssembly,
                 "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, bool, returnAttachmentPath),
    FIELD(Public, bool, currentSkinOnly),
    FIELD(Public, bool, placeholdersOnly),
    FIELD(Public, vo::Vo2ZozString*, slotField, vo::StringNew("")),
    CTOR(Public, (bool currentSkinOnly, bool returnAttachmentPath, bool placeholdersOnly,
                  vo::Vo2ZozString* slotField, vo::Vo2ZozString* dataField)));

VO_MANAGED_CLASS(AnimationReferenceAttribute, SkeletonReferenceAttribute_o, kSkeletalAnimationAssembly,
                 "SkeletalAnimation", vo::kClassPublic,
    CTOR(Public, (vo::Vo2ZozString * startsWith, vo::Vo2ZozString* dataField)));

VO_MANAGED_CLASS(EventReferenceAttribute, SkeletonReferenceAttribute_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    CTOR(Public, (vo::Vo2ZozString * startsWith, vo::Vo2ZozString* dataField)));

VO_MANAGED_CLASS(IkConstraintReferenceAttribute, SkeletonReferenceAttribute_o, kSkeletalAnimationAssembly,
                 "SkeletalAnimation", vo::kClassPublic,
    CTOR(Public, (vo::Vo2ZozString * startsWith, vo::Vo2ZozString* dataField)));

// The mark of a setting that holds atlas assets.
VO_MANAGED_CLASS(AtlasReferenceAttribute, DorodEngine::InspectorPropertyAttribute_o, kSkeletalAnimationAssembly,
                 "SkeletalAnimation", vo::kClassPublic,
    CTOR(Public, ()));
} // namespace SkeletalAnimation
