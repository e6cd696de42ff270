/*
 * Draws a sprite by stretching one shared unit quad to the sprite's size and mapping its texture
 * rectangle onto the corners. DrawSprite makes the mesh and material on first use and keeps them
 * in statics; texture and tint travel in a property block, so the shared material is not changed
 * by a draw.
 */
#include "Managed/SkeletalAnimation/Components/SpriteQuadDrawer.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/MaterialPropertyBlock.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Texture2D.h"

namespace SkeletalAnimation
{
using namespace DorodEngine;

// Returns a new mesh on each call; the caching is done by DrawSprite. The corner order here fixes
// the order of the UVs there.
Mesh_o* SpriteQuadDrawer_o::CreateQuad()
{
    auto* mesh = vo::New<Mesh_o>();
    auto* vertices = vo::Array<Vector3_v>::New(4);
    auto* normals = vo::Array<Vector3_v>::New(4);
    const float corners[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i)
    {
        vertices->Data()[i] = MakeVector3(corners[i][0], corners[i][1], 0.0f);
        normals->Data()[i] = MakeVector3(0.0f, 0.0f, 1.0f);
    }
    // Both triangles wind the same way: 0-1-3 and 0-3-2.
    auto* triangles = vo::Array<int32_t>::New(6);
    const int32_t order[6] = {0, 1, 3, 0, 3, 2};
    for (int i = 0; i < 6; ++i)
        triangles->Data()[i] = order[i];
    mesh->set_vertices(vertices);
    mesh->set_normals(normals);
    mesh->set_triangles(triangles);
    return mesh;
}

void SpriteQuadDrawer_o::DrawSprite(Sprite_o* sprite, LayerMask_v layer, Camera_o* camera, Color_v color,
                                    Vector3_v position, Quaternion_v rotation)
{
    vo_Statics* statics = vo_GetStatics();
    if (statics->quadMesh == nullptr)
        statics->quadMesh = CreateQuad();
    if (statics->quadMaterial == nullptr)
        statics->quadMaterial = vo::New<Material_o>(Shader_o::Find(vo::StringNew(kSpriteQuadShaderName)));
    Mesh_o* quad = statics->quadMesh;

    Texture2D_o* texture = vo::NullCheck(sprite)->get_texture();
    auto* block = vo::New<MaterialPropertyBlock_o>();
    block->SetTexture(vo::StringNew(kSpriteQuadTextureProperty), texture);
    block->SetColor(vo::StringNew(kSpriteQuadColorProperty), color);

    Rect_v rect = sprite->get_textureRect();
    const float pixelsPerUnit = sprite->get_pixelsPerUnit();
    // Converts pixels to world units: a 64 by 32 rectangle at 100 pixels per unit becomes 0.64 by
    // 0.32. The quad is flat, so the z scale does not change its shape.
    const Vector3_v scale = MakeVector3(rect.get_width() / pixelsPerUnit, rect.get_height() / pixelsPerUnit,
                                        1.0f / pixelsPerUnit);
    const Matrix4x4_v matrix = Matrix4x4_v::TRS(position, rotation, scale);

    const Vector2_v texel = vo::NullCheck(texture)->get_texelSize();
    // A texel is 1 / texture size, so an xMin of 32 in a texture 128 wide gives u0 = 0.25.
    const float u0 = rect.get_xMin() * texel.x;
    const float u1 = rect.get_xMax() * texel.x;
    const float v0 = rect.get_yMin() * texel.y;
    const float v1 = rect.get_yMax() * texel.y;
    auto* uvs = vo::Array<Vector2_v>::New(4);
    // Same order as CreateQuad's corners: lower left, upper left, lower right, upper right.
    // Another order would mirror or twist the picture.
    uvs->Data()[0] = MakeVector2(u0, v0);
    uvs->Data()[1] = MakeVector2(u0, v1);
    uvs->Data()[2] = MakeVector2(u1, v0);
    uvs->Data()[3] = MakeVector2(u1, v1);
    quad->set_uv(uvs);

    Graphics_o::DrawMesh(quad, matrix, statics->quadMaterial, LayerMask_v::op_Implicit(layer), camera, 0, block);
}
} // namespace SkeletalAnimation
