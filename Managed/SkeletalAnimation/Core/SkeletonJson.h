// SkeletalAnimation.SkeletonJson: reads skeleton data from its JSON text:
// header, bones, IK constraints, slots, skins with their attachments (made
// through the attachment loader), events and animations. Lengths and
// positions are multiplied by Scale. Bad data raises: missing members
// (KeyNotFoundException), wrong kinds (InvalidCastException), unknown names,
// indices outside their lists, non-finite numbers and bad IK bone pairs
// (System.Exception naming them); nothing half-built is returned.
#pragma once

#include "Managed/SkeletalAnimation/Core/Atlas.h"
#include "Managed/SkeletalAnimation/Core/AttachmentLoader.h"
#include "Managed/SkeletalAnimation/Core/JsonParser.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonJson, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Private, AttachmentLoader_o*, attachmentLoader),
    FIELD(Private, float, scale),
    CTOR(Public, (vo::Array<Atlas_o*> * atlasArray)),
    CTOR(Public, (AttachmentLoader_o * attachmentLoader)),
    PROPERTY(Public, float, Scale, get, set),
    METHOD_AS(Public, SkeletonData_o*, ReadSkeletonDataFile, ReadSkeletonData, (vo::Vo2ZozString * path)),
    METHOD(Public, SkeletonData_o*, ReadSkeletonData, (vo::TextReader_o * reader)));
} // namespace SkeletalAnimation
