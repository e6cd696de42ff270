// SkeletalAnimation.Json: the JSON text of skeleton files: Deserialize
// parses one value from a reader (null for a null reader; JsonParser).
#pragma once

#include "Managed/SkeletalAnimation/Core/JsonParser.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(Json, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    STATIC_METHOD(Public, vo::Vo2ZozObject*, Deserialize, (LineReader_o * reader)));
} // namespace SkeletalAnimation
