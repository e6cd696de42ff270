// SkeletalAnimation.SkeletonBinary: reads skeleton data from its binary
// form: big-endian numbers, variable-length counts and indices, texts of
// UTF-16 units each written as UTF-8, and the sections in a fixed order
// (header, bones, IK constraints, slots, the default skin, skins, events,
// animations). Lengths and positions are multiplied by Scale. Bad data
// raises a managed error naming the record: the end of the data, counts
// that are negative or larger than the bytes left, indices outside their
// lists, non-finite numbers and bad IK bone pairs; nothing half-built is
// returned.
#pragma once

#include "Managed/SkeletalAnimation/Core/Atlas.h"
#include "Managed/SkeletalAnimation/Core/AttachmentLoader.h"
#include "Platform/ScriptingRuntime/VoMemoryStream.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonBinary, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Private, AttachmentLoader_o*, attachmentLoader),
    FIELD(Private, float, scale),
    // The reusable text buffer; a unit that a text does not write keeps
    // what an earlier text left there.
    FIELD(Private, vo::Array<char16_t>*, buffer),
    CTOR(Public, (vo::Array<Atlas_o*> * atlasArray)),
    CTOR(Public, (AttachmentLoader_o * attachmentLoader)),
    PROPERTY(Public, float, Scale, get, set),
    METHOD_AS(Public, SkeletonData_o*, ReadSkeletonDataFile, ReadSkeletonData, (vo::Vo2ZozString * path)),
    METHOD(Public, SkeletonData_o*, ReadSkeletonData, (vo::StreamBase * input)));
} // namespace SkeletalAnimation
