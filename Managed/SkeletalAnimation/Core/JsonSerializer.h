// SkeletalAnimation.JsonSerializer: writes a value tree as compact JSON:
// null, strings (JSON escapes, other units outside 32..126 as lower-case
// \uXXXX), booleans, lists and dictionaries of the parser's kinds, chars as
// one-character strings, the ten numeric kinds by their text form, anything
// else as the string of its text form. No white space.
#pragma once

#include "Managed/SkeletalAnimation/Core/JsonParser.h"

#include <string>

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(JsonSerializer, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassSealed,
    CTOR(Private, ()),
    STATIC_METHOD(Public, vo::Vo2ZozString*, Serialize, (vo::Vo2ZozObject * obj)));
} // namespace SkeletalAnimation
