// SpaceShooter.GradientEffect: recolours the vertices of the graphic on its
// object with a looping three-colour gradient across the vertices' bounds,
// along a direction given by angle (0: from the left edge to the right, 90:
// bottom to top, blends between), scale cycles across and a phase offset
// that speed scrolls on unscaled time while the game plays. The mix of two
// colours is rescaled so that its strongest channel matches the strongest
// of the pair (blue by 255 over it); the alpha is the third colour's.
//
// It is a mesh effect (the UI's BaseMeshEffect: its graphic is marked dirty
// when it is enabled or disabled, and the legacy mesh entry wraps the mesh);
// the graphic calls it at every rebuild, and Refresh asks for one.
#pragma once

#include "Managed/DorodEngine/Color32.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/Effects/BaseMeshEffect.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(GradientEffect, ::DorodEngine::UI::BaseMeshEffect_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Color32_v, firstColor, {255, 255, 255, 255}),
    FIELD(Public, DorodEngine::Color32_v, secondColor, {0, 0, 0, 255}),
    FIELD(Public, DorodEngine::Color32_v, thirdColor, {0, 0, 0, 255}),
    FIELD(Public, float, angle),
    FIELD(Public, float, offset),
    FIELD(Public, float, speed),
    FIELD(Public, float, scale, 1.0f),
    METHOD(Public | Virtual, void, ModifyMesh, (::DorodEngine::UI::VertexHelper_o * verts)),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Public, void, SetAlpha, (float a)),
    METHOD(Public, void, Recolor, (::DorodEngine::UIVertexList * vertices)),
    METHOD(Public, DorodEngine::Color32_v, ColorAt, (float t)),
    STATIC_METHOD(Public, DorodEngine::Color32_v, Mix, (DorodEngine::Color32_v from, DorodEngine::Color32_v to, float k)));
} // namespace SpaceShooter
