// SkeletalAnimation.Json: the JSON text of skeleton files: Deserialize
// parses one value from a reader (null for a null reader; JsonParser),
// Serialize writes a value tree as compact text (JsonSerializer).
#pragma once

#include "Managed/SkeletalAnimation/Core/JsonParser.h"
#include "Managed/SkeletalAnimation/Core/JsonSerializer.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(Json, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    STATIC_METHOD(Public, vo::Vo2ZozObject*, Deserialize, (vo::TextReader_o * reader)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, Serialize, (vo::Vo2ZozObject * obj)));
} // namespace SkeletalAnimation
