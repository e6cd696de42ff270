// SkeletalAnimation.JsonParser: the lenient recursive-descent parser of the
// skeleton JSON files. Objects become Dictionary<string, object> in the
// order their members first appear (a repeated member keeps its first place
// and its last value), arrays List<object>, strings string, every number a
// boxed float (read as double, then narrowed), true and false boxed bools,
// null and malformed values null. Commas are optional. Values nested deeper
// than 512 levels are skipped as null; the end of the input where a
// character is needed raises OverflowException. Parse disposes the reader.
#pragma once

#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoTextReader.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

namespace SkeletalAnimation
{
using JsonObject = vo::Dictionary<vo::Vo2ZozString*, vo::Vo2ZozObject*>;
using JsonArray = vo::List<vo::Vo2ZozObject*>;

VO_MANAGED_CLASS(JsonParser, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassSealed,
    FIELD(Private, vo::TextReader_o*, json),
    CTOR(Private, (vo::TextReader_o * reader)),
    STATIC_METHOD(Public, vo::Vo2ZozObject*, Parse, (vo::TextReader_o * reader)),
    METHOD(Public, void, Dispose, ()));

// Values nested deeper than this are null.
constexpr int32_t kJsonMaxDepth = 512;
} // namespace SkeletalAnimation
