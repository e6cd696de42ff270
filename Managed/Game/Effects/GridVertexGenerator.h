// SpaceShooter.GridVertexGenerator: what a GridMesh's owner gives it to
// place the vertices: (vertices, texture coordinates, columns, rows), the
// arrays written in place, every element of them.
#pragma once

#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(GridVertexGenerator, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    void(vo::Array<DorodEngine::Vector3_v>*, vo::Array<DorodEngine::Vector2_v>*, int32_t, int32_t));
} // namespace SpaceShooter
