// SpaceShooter.SocialForm: a multipart form of one byte field (its name, the
// file name and the bytes), sent with a graph request.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SocialForm, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, fieldName),
    FIELD(Public, vo::Vo2ZozString*, fileName),
    FIELD(Public, vo::Array<uint8_t>*, data),
    METHOD(Public, void, AddBinaryData, (vo::Vo2ZozString * name, vo::Array<uint8_t>* bytes, vo::Vo2ZozString* file)));
} // namespace SpaceShooter
