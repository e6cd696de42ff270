// SkeletalAnimation.SkeletonUtilityKinematicShadow: runs a copy of this bone
// hierarchy with its 3D physics (hidden when hideShadow) and copies the
// copy's local poses back onto the source bone objects every physics step;
// the source loses its joints, colliders and bodies (in that order, so no
// joint outlives its body) and is posed by the copy alone. Source bones pair
// with the first copy bone of the same name whose object has a body; a bone
// without such a partner keeps its own pose. Set up once at Start.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

namespace SkeletalAnimation
{
using ShadowTable = vo::Dictionary<DorodEngine::Transform_o*, DorodEngine::Transform_o*>;

VO_MANAGED_CLASS(SkeletonUtilityKinematicShadow, DorodEngine::MonoBehaviour_o, kSkeletalAnimationAssembly,
                 "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, bool, hideShadow, true),
    FIELD(Public, DorodEngine::Transform_o*, shadowParent),
    FIELD(Private | NonSerialized, ShadowTable*, shadowTable),
    FIELD(Private | NonSerialized, DorodEngine::GameObject_o*, shadowRoot),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, FixedUpdate, ()),
    CPP(DorodEngine::GameObject_o* ShadowRoot() const { return shadowRoot; }
        ShadowTable* Table() const { return shadowTable; }));
} // namespace SkeletalAnimation
