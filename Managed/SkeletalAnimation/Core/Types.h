// The model's classes, declared ahead so that the headers of classes that
// refer to each other (bones and skeletons, slots and attachments) stay apart.
#pragma once

namespace SkeletalAnimation
{
struct Animation_o;
struct Attachment_o;
struct AttachmentKey_o;
struct AttachmentKeyComparer_o;
struct AttachmentLoader_o;
struct Bone_o;
struct BoneData_o;
struct BoundingBoxAttachment_o;
struct EventData_o;
struct IkConstraint_o;
struct IkConstraintData_o;
struct MeshAttachment_o;
struct Polygon_o;
struct RegionAttachment_o;
struct Skeleton_o;
struct SkeletonBounds_o;
struct SkeletonData_o;
struct Skin_o;
struct Slot_o;
struct SlotData_o;
struct Timeline_o;
struct CurveTimeline_o;
struct SkeletonEvent_o;
struct WeightedMeshAttachment_o;
} // namespace SkeletalAnimation
