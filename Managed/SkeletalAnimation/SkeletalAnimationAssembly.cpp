/*
 * Gathers the headers of the assembly's classes in one source file, so that the metadata of each
 * listed type is defined in a single place. RegisterSkeletalAnimationClasses hands those classes
 * to the runtime under the assembly's constant. A new class needs both its header among the
 * includes and its own VO_DEFINE_TYPE line below.
 */
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"

#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/AnimationStateData.h"
#include "Managed/SkeletalAnimation/Core/TrackEntry.h"
#include "Managed/SkeletalAnimation/Core/AnimationState.h"
#include "Managed/SkeletalAnimation/Core/SkeletonEvent.h"
#include "Managed/SkeletalAnimation/Core/CurveTimeline.h"
#include "Managed/SkeletalAnimation/Core/RotateTimeline.h"
#include "Managed/SkeletalAnimation/Core/TranslateTimeline.h"
#include "Managed/SkeletalAnimation/Core/ScaleTimeline.h"
#include "Managed/SkeletalAnimation/Core/ColorTimeline.h"
#include "Managed/SkeletalAnimation/Core/AttachmentTimeline.h"
#include "Managed/SkeletalAnimation/Core/EventTimeline.h"
#include "Managed/SkeletalAnimation/Core/DrawOrderTimeline.h"
#include "Managed/SkeletalAnimation/Core/Spring1D.h"
#include "Managed/SkeletalAnimation/Core/DeformTimeline.h"
#include "Managed/SkeletalAnimation/Core/FlipXTimeline.h"
#include "Managed/SkeletalAnimation/Core/FlipYTimeline.h"
#include "Managed/SkeletalAnimation/Core/IkConstraintTimeline.h"
#include "Managed/SkeletalAnimation/Core/Atlas.h"
#include "Managed/SkeletalAnimation/Core/AtlasAttachmentLoader.h"
#include "Managed/SkeletalAnimation/Core/AtlasPage.h"
#include "Managed/SkeletalAnimation/Core/AtlasRegion.h"
#include "Managed/SkeletalAnimation/Core/Attachment.h"
#include "Managed/SkeletalAnimation/Core/AttachmentKey.h"
#include "Managed/SkeletalAnimation/Core/AttachmentKeyComparer.h"
#include "Managed/SkeletalAnimation/Core/AttachmentLoader.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/EventData.h"
#include "Managed/SkeletalAnimation/Core/ExposedList.h"
#include "Managed/SkeletalAnimation/Core/IkConstraint.h"
#include "Managed/SkeletalAnimation/Core/IkConstraintData.h"
#include "Managed/SkeletalAnimation/Core/JsonParser.h"
#include "Managed/SkeletalAnimation/Core/JsonSerializer.h"
#include "Managed/SkeletalAnimation/Core/Json.h"
#include "Managed/SkeletalAnimation/Core/SkeletonBinary.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/Polygon.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/SkeletonBounds.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"
#include "Managed/SkeletalAnimation/Core/SkeletonJson.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"
#include "Managed/SkeletalAnimation/Core/SlotData.h"
#include "Managed/SkeletalAnimation/Core/TextureLoader.h"
#include "Managed/SkeletalAnimation/Core/Timeline.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAtlasAsset.h"
#include "Managed/SkeletalAnimation/Components/AtlasMaterialLoader.h"
#include "Managed/SkeletalAnimation/Components/SkeletonDataAsset.h"
#include "Managed/SkeletalAnimation/Components/AddSubmeshArguments.h"
#include "Managed/SkeletalAnimation/Components/SkeletonMeshState.h"
#include "Managed/SkeletalAnimation/Components/SkeletonSubmesh.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilitySubmeshRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUpdateHandler.h"
#include "Managed/SkeletalAnimation/Components/IAnimatedSkeleton.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimation.h"
// The engine-side tools.
#include "Managed/SkeletalAnimation/Components/AttachmentPath.h"
#include "Managed/SkeletalAnimation/Components/SkeletonReferenceAttributes.h"
#include "Managed/SkeletalAnimation/Components/SkeletonReferences.h"
#include "Managed/SkeletalAnimation/Components/SkeletonExtensions.h"
#include "Managed/SkeletalAnimation/Components/SpriteQuadDrawer.h"
#include "Managed/SkeletalAnimation/Components/SpriteRegionLoader.h"
#include "Managed/SkeletalAnimation/Components/SpriteSlotAttacher.h"
#include "Managed/SkeletalAnimation/Components/WaitForSkeletonEvent.h"
#include "Managed/SkeletalAnimation/Components/WaitForTrackComplete.h"
// The ghost trail and the animator translator.
#include "Managed/SkeletalAnimation/Components/SkeletonGhostRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonGhost.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimator.h"
// The skeleton utility.
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityHandler.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtility.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityBone.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityConstraint.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityEyeConstraint.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityGroundConstraint.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityKinematicShadow.h"
// The ragdolls.
#include "Managed/SkeletalAnimation/Components/SkeletonRagdoll2D.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRagdoll3D.h"

namespace SkeletalAnimation
{
// Passes on the image that the runtime returns, without checking it. The class headers name the
// same kSkeletalAnimationAssembly constant, which is what ties their types to this call.
vo::ImageInfo* RegisterSkeletalAnimationClasses()
{
    return vo::RegisterAssemblyClasses(kSkeletalAnimationAssembly);
}
} // namespace SkeletalAnimation

// The metadata of the classes of this assembly's headers, built here once.
VO_DEFINE_TYPE(SkeletalAnimation::ExposedList1_o);
// These lines stand outside the namespace, so each type is written with its qualified name.
VO_DEFINE_TYPE(SkeletalAnimation::ExposedList1Enumerator_o);
// Holds the setup position to which TranslateTimeline adds its keyed offsets.
VO_DEFINE_TYPE(SkeletalAnimation::BoneData_o);
// TranslateTimeline writes the local x and y of this type, while WeightedMeshAttachment reads its
// world matrix and world position.
VO_DEFINE_TYPE(SkeletalAnimation::Bone_o);
// The base class that WeightedMeshAttachment names in its declaration.
VO_DEFINE_TYPE(SkeletalAnimation::Attachment_o);
VO_DEFINE_TYPE(SkeletalAnimation::BoundingBoxAttachment_o);
VO_DEFINE_TYPE(SkeletalAnimation::RegionAttachment_o);
VO_DEFINE_TYPE(SkeletalAnimation::MeshAttachment_o);
// Its declaration gives r, g, b and a the default 1, so a new mesh starts with every colour factor
// at full.
VO_DEFINE_TYPE(SkeletalAnimation::WeightedMeshAttachment_o);
VO_DEFINE_TYPE(SkeletalAnimation::AttachmentLoader_o);
VO_DEFINE_TYPE(SkeletalAnimation::AttachmentKey_o);
VO_DEFINE_TYPE(SkeletalAnimation::AttachmentKeyComparer_o);
VO_DEFINE_TYPE(SkeletalAnimation::Skin_o);
VO_DEFINE_TYPE(SkeletalAnimation::SlotData_o);
// Its attachmentVerticesCount decides whether WeightedMeshAttachment applies deform offsets.
VO_DEFINE_TYPE(SkeletalAnimation::Slot_o);
VO_DEFINE_TYPE(SkeletalAnimation::IkConstraintData_o);
VO_DEFINE_TYPE(SkeletalAnimation::IkConstraint_o);
VO_DEFINE_TYPE(SkeletalAnimation::EventData_o);
// An interface with the single operation Apply; native code calls it through ApplyTimeline.
VO_DEFINE_TYPE(SkeletalAnimation::Timeline_o);
// TrackEntry points to one of these and returns its name as text. Animation.h comes first among
// the includes but not here, so the two lists do not mirror each other.
VO_DEFINE_TYPE(SkeletalAnimation::Animation_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonData_o);
// Its bones list resolves the indices stored in meshes and timelines, so the order of that list
// matters to both.
VO_DEFINE_TYPE(SkeletalAnimation::Skeleton_o);
VO_DEFINE_TYPE(SkeletalAnimation::Polygon_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonBounds_o);
// No include bears this type's name, so its declaration arrives through another header. The _v
// ending matches Spring1D_v, which is declared as a struct, while the classes and interfaces
// TrackEntry and Timeline end in _o.
VO_DEFINE_TYPE(SkeletalAnimation::Format_v);
VO_DEFINE_TYPE(SkeletalAnimation::TextureFilter_v);
VO_DEFINE_TYPE(SkeletalAnimation::TextureWrap_v);
VO_DEFINE_TYPE(SkeletalAnimation::AtlasPage_o);
VO_DEFINE_TYPE(SkeletalAnimation::AtlasRegion_o);
// An interface called by operation index: 0 is Load and 1 is Unload. Reordering the methods in its
// declaration means changing the TextureLoaderMethod values with them.
VO_DEFINE_TYPE(SkeletalAnimation::TextureLoader_o);
VO_DEFINE_TYPE(SkeletalAnimation::Atlas_o);
VO_DEFINE_TYPE(SkeletalAnimation::AtlasAttachmentLoader_o);
// The element type of EventList, which timelines receive as firedEvents, and the last argument
// that event listeners are given.
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonEvent_o);
// The base class of TranslateTimeline, which declares its own virtual Apply on top of it.
VO_DEFINE_TYPE(SkeletalAnimation::CurveTimeline_o);
VO_DEFINE_TYPE(SkeletalAnimation::RotateTimeline_o);
// Its frames array packs time, x and y for each key, so its length is three times the frame count.
VO_DEFINE_TYPE(SkeletalAnimation::TranslateTimeline_o);
VO_DEFINE_TYPE(SkeletalAnimation::ScaleTimeline_o);
VO_DEFINE_TYPE(SkeletalAnimation::ColorTimeline_o);
VO_DEFINE_TYPE(SkeletalAnimation::AttachmentTimeline_o);
VO_DEFINE_TYPE(SkeletalAnimation::EventTimeline_o);
VO_DEFINE_TYPE(SkeletalAnimation::DrawOrderTimeline_o);
VO_DEFINE_TYPE(SkeletalAnimation::DeformTimeline_o);
VO_DEFINE_TYPE(SkeletalAnimation::FlipXTimeline_o);
VO_DEFINE_TYPE(SkeletalAnimation::FlipYTimeline_o);
VO_DEFINE_TYPE(SkeletalAnimation::IkConstraintTimeline_o);
// Another type without a header of its own name; removing an include that seems unrelated can
// break this line.
VO_DEFINE_TYPE(SkeletalAnimation::AnimationPair_v);
VO_DEFINE_TYPE(SkeletalAnimation::AnimationStateData_o);
// Its private listener fields use the three delegate types defined a few lines further down.
VO_DEFINE_TYPE(SkeletalAnimation::TrackEntry_o);
VO_DEFINE_TYPE(SkeletalAnimation::AnimationState_o);
// One delegate type serves both the Start and the End listeners of TrackEntry; each call carries
// the state and the track index.
VO_DEFINE_TYPE(SkeletalAnimation::StartEndDelegate_o);
// Carries the fired event in addition to the state and the track index.
VO_DEFINE_TYPE(SkeletalAnimation::EventDelegate_o);
// Carries a loop count in addition to the state and the track index.
VO_DEFINE_TYPE(SkeletalAnimation::CompleteDelegate_o);
VO_DEFINE_TYPE(SkeletalAnimation::JsonParser_o);
VO_DEFINE_TYPE(SkeletalAnimation::Json_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonJson_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonBinary_o);
VO_DEFINE_TYPE(SkeletalAnimation::JsonSerializer_o);
// A struct, so assignment copies its velocity and settings and the two springs then move
// independently.
VO_DEFINE_TYPE(SkeletalAnimation::Spring1D_v);
// From here on the names follow the headers under Components; those above follow the headers under
// Core.
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonAtlasAsset_o);
VO_DEFINE_TYPE(SkeletalAnimation::AtlasMaterialLoader_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonDataAsset_o);
VO_DEFINE_TYPE(SkeletalAnimation::AddSubmeshArguments_v);
// Has no include of its own name either, like SkeletonRendererHandler_o below.
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonMeshBufferState_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonMeshState_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonSubmesh_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonRendererHandler_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonRenderer_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonUtilitySubmeshRenderer_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonUpdateHandler_o);
VO_DEFINE_TYPE(SkeletalAnimation::IAnimatedSkeleton_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonAnimation_o);
// The engine-side tools.
VO_DEFINE_TYPE(SkeletalAnimation::WaitForTrackComplete_o);
VO_DEFINE_TYPE(SkeletalAnimation::WaitForSkeletonEvent_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonReferenceAttribute_o);
VO_DEFINE_TYPE(SkeletalAnimation::BoneReferenceAttribute_o);
VO_DEFINE_TYPE(SkeletalAnimation::SlotReferenceAttribute_o);
VO_DEFINE_TYPE(SkeletalAnimation::AttachmentReferenceAttribute_o);
VO_DEFINE_TYPE(SkeletalAnimation::AnimationReferenceAttribute_o);
VO_DEFINE_TYPE(SkeletalAnimation::EventReferenceAttribute_o);
VO_DEFINE_TYPE(SkeletalAnimation::IkConstraintReferenceAttribute_o);
VO_DEFINE_TYPE(SkeletalAnimation::AtlasReferenceAttribute_o);
VO_DEFINE_TYPE(SkeletalAnimation::AttachmentPath_v);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonReferences_o);
VO_DEFINE_TYPE(SkeletalAnimation::SpriteRegionLoader_o);
VO_DEFINE_TYPE(SkeletalAnimation::SpriteQuadDrawer_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonExtensions_o);
VO_DEFINE_TYPE(SkeletalAnimation::SpriteSlotAttacher_o);
// The ghost trail and the animator translator.
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonGhostRenderer_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonGhost_o);
// Arrives through another type's header, as does BoneMode_v below.
VO_DEFINE_TYPE(SkeletalAnimation::LayerMixMode_v);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonAnimator_o);
// The skeleton utility.
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonUtilityHandler_o);
VO_DEFINE_TYPE(SkeletalAnimation::BoneMode_v);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonUtility_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonUtilityBone_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonUtilityConstraint_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonUtilityEyeConstraint_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonUtilityGroundConstraint_o);
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonUtilityKinematicShadow_o);
// The ragdolls.
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonRagdoll2D_o);
// Including a header does not define its type's metadata here; only a line in this list does, and
// each type is listed once.
VO_DEFINE_TYPE(SkeletalAnimation::SkeletonRagdoll3D_o);
