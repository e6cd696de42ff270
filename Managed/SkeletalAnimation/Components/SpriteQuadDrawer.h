// SkeletalAnimation.SpriteQuadDrawer: draws a sprite for one frame as a
// textured unit quad through the engine's immediate mesh drawing. The quad
// mesh and its material are made once and kept for the life of the program;
// each draw sets the quad's UVs to the sprite's texture rectangle and queues
// it with a property block of the sprite's texture and the tint.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
// The shader of the quad's material, and the property names of the block.
constexpr const char* kSpriteQuadShaderName = "Sprites/Default";
constexpr const char* kSpriteQuadTextureProperty = "_MainTex";
constexpr const char* kSpriteQuadColorProperty = "_Color";

VO_MANAGED_CLASS(SpriteQuadDrawer, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    STATIC_FIELD(Private, DorodEngine::Mesh_o*, quadMesh),
    STATIC_FIELD(Private, DorodEngine::Material_o*, quadMaterial),
    // Corners (-0.5, -0.5), (-0.5, 0.5), (0.5, -0.5), (0.5, 0.5) at z 0,
    // facing +z, in two triangles.
    STATIC_METHOD(Public, DorodEngine::Mesh_o*, CreateQuad, ()),
    STATIC_METHOD(Public, void, DrawSprite,
                  (DorodEngine::Sprite_o * sprite, DorodEngine::LayerMask_v layer, DorodEngine::Camera_o* camera,
                   DorodEngine::Color_v color, DorodEngine::Vector3_v position, DorodEngine::Quaternion_v rotation)));
} // namespace SkeletalAnimation
