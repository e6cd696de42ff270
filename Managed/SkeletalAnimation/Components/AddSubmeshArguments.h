// SkeletalAnimation.AddSubmeshArguments: one submesh of one frame's build:
// its material, the draw-order slots [firstSlot, endSlot), its index count
// and first vertex, and whether it is the frame's last. Two records are
// equal when their slots, index counts and first vertices are (the material
// and the last flag are not compared).
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_STRUCT(AddSubmeshArguments, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, DorodEngine::Material_o*, material),
    FIELD(Public, int32_t, firstSlot),
    FIELD(Public, int32_t, endSlot),
    FIELD(Public, int32_t, triangleCount),
    FIELD(Public, int32_t, firstVertex),
    FIELD(Public, bool, isLast),
    CPP(bool Equals(const AddSubmeshArguments_v& other) const
        {
            return firstSlot == other.firstSlot && endSlot == other.endSlot && triangleCount == other.triangleCount &&
                   firstVertex == other.firstVertex;
        }));
} // namespace SkeletalAnimation
