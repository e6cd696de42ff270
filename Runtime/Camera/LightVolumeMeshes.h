// The geometry of the built-in light-volume meshes the deferred path draws
// lights and reflection probes with: "icosahedron.fbx" and the finer
// "icosphere.fbx" (once subdivided) that enclose the unit sphere, a point
// light's volume at scale 1; "pyramid.fbx", apex at the origin and base
// (+-1, +-1, 1), which encloses a spot's cone of cotangent 1 and range 1;
// and "Cube.fbx", the cube of +-0.5. Triangles wind outwards.
#pragma once

#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <vector>

struct LightVolumeGeometry
{
    std::vector<Vector3f> positions;
    std::vector<int32_t> indices;
};

// The geometry of the built-in mesh named name; false for any other name.
bool BuildLightVolumeGeometry(const char* name, LightVolumeGeometry& out);
