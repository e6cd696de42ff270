// SpaceShooter.CurveLine: a smooth line through its object's position and
// its children's, drawn by the object's line renderer. Each frame the nodes
// become cubic spans whose handles follow the neighbouring nodes (0.3 of the
// neighbouring span's length), each span sampled samplesPerSpan times at
// depth 0.5; the span's end point is the next span's first sample, so the
// last node itself is not drawn. Fewer than two nodes leave the line as it
// is.
#pragma once

#include "Managed/DorodEngine/LineRenderer.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/CurvePath.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(CurveLine, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, DorodEngine::LineRenderer_o*, line),
    FIELD(Private, vo::Array<DorodEngine::Transform_o*>*, nodes),
    FIELD(Private, CurvePath_o*, path),
    FIELD(Private, CurvePointList*, controlPoints),
    FIELD(Public, int32_t, samplesPerSpan, 20),
    CTOR(Public, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Rebuild, ()));
} // namespace SpaceShooter
