// What a camera's culling is asked for: the replacement shader, the cull
// flags and the two lighting words handed on to the results. The culling
// itself is Camera::CustomCull (CameraCulling.cpp). Main thread.
#pragma once

#include "Runtime/Shaders/ShaderTags.h"

#include <cstdint>

class Camera;
class CullResults;
class Shader;

enum CameraCullFlags : uint32_t
{
    // Cull even when the camera's game object is inactive or the camera was
    // disabled by its "OnPreCull" (explicit renders).
    kCameraCullExplicit = 1u << 0,
    kCameraCullOcclusion = 1u << 1,
    kCameraCullShadows = 1u << 2,
    kCameraCullStereo = 1u << 3
};

struct CameraCullRequest
{
    Shader* replacementShader = nullptr;
    ShaderTagID replacementTag = kInvalidShaderTagID;
    uint32_t flags = 0;
    uint32_t lightingWords[2] = {0, 0};
};

// Minimum renderers per scene-culling job and per collection range.
constexpr int32_t kCameraCullMinimumPerJob = 256;
constexpr int32_t kCameraCullMinimumPerCollectRange = 500;

// The message logged for a cull of a camera that is culling already.
extern const char kRecursiveCullingError[];

// The query whether shadows can be drawn at all: device support, the
// quality level's "shadows" not 0 and its "shadowDistance" above 0.
bool AreShadowsPossible();
