// The texts of the skeleton data files, shared by the JSON and binary
// readers and the generator of the sample's skeletons: the JSON keys by role
// (roles that share a key share one text), the timeline kinds, the stepped
// marker, the second draw-order key, the default-skin name and the
// enumeration member names.
#pragma once

namespace SkeletalAnimation::SkeletonTexts
{
// Keys by role.
inline constexpr const char* kName = "name";
inline constexpr const char* kParent = "parent";
inline constexpr const char* kLength = "length";
inline constexpr const char* kX = "x"; // also the atlas's U repeat
inline constexpr const char* kY = "y"; // also the atlas's V repeat
inline constexpr const char* kRotation = "rotation";
inline constexpr const char* kScaleX = "scaleX";
inline constexpr const char* kScaleY = "scaleY";
inline constexpr const char* kFlipX = "flipX";             // also the flip-x timeline kind
inline constexpr const char* kFlipY = "flipY";             // also the flip-y timeline kind
inline constexpr const char* kInheritScale = "inheritScale";
inline constexpr const char* kInheritRotation = "inheritRotation";
inline constexpr const char* kHeader = "skeleton";
inline constexpr const char* kHash = "hash";
inline constexpr const char* kVersion = "version";
inline constexpr const char* kWidth = "width";
inline constexpr const char* kHeight = "height";
inline constexpr const char* kBones = "bones";             // also the bone timelines of an animation
inline constexpr const char* kIk = "ik";                   // also the IK timelines
inline constexpr const char* kTarget = "target";
inline constexpr const char* kBendPositive = "bendPositive";
inline constexpr const char* kMix = "mix";
inline constexpr const char* kSlots = "slots";             // also the slot timelines
inline constexpr const char* kBone = "bone";
inline constexpr const char* kColor = "color";             // also the colour timeline kind
inline constexpr const char* kAttachment = "attachment";   // also the attachment timeline kind
inline constexpr const char* kBlend = "blend";
inline constexpr const char* kSkins = "skins";
inline constexpr const char* kType = "type";
inline constexpr const char* kPath = "path";
inline constexpr const char* kVertices = "vertices";
inline constexpr const char* kTriangles = "triangles";
inline constexpr const char* kUvs = "uvs";
inline constexpr const char* kHull = "hull";
inline constexpr const char* kEdges = "edges";
inline constexpr const char* kEvents = "events";           // also the event keys of an animation
inline constexpr const char* kInt = "int";
inline constexpr const char* kFloat = "float";
inline constexpr const char* kString = "string";
inline constexpr const char* kAnimations = "animations";
inline constexpr const char* kTime = "time";
inline constexpr const char* kAngle = "angle";
inline constexpr const char* kCurve = "curve";
inline constexpr const char* kDeform = "deform";
inline constexpr const char* kOffset = "offset";
inline constexpr const char* kOffsets = "offsets";
inline constexpr const char* kSlot = "slot";
inline constexpr const char* kDrawOrder = "drawOrder";
inline constexpr const char* kDrawOrderSecond = "draworder";
// Timeline kinds (beside the shared ones above).
inline constexpr const char* kRotate = "rotate";
inline constexpr const char* kTranslate = "translate";
inline constexpr const char* kScale = "scale";
// The stepped curve marker and the default skin's name.
inline constexpr const char* kStepped = "stepped";
inline constexpr const char* kDefaultSkin = "default";
// Attachment kinds and blend modes, in enumeration order.
inline constexpr const char* kAttachmentKinds[] = {"region", "boundingbox", "mesh", "skinnedmesh"};
inline constexpr const char* kBlendModes[] = {"normal", "additive", "multiply", "screen"};
// The file-name marker of a binary skeleton.
inline constexpr const char* kBinaryMarker = ".skel";
} // namespace SkeletalAnimation::SkeletonTexts
