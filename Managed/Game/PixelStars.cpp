#include "Managed/Game/PixelStars.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/Game/Services/FastRandom.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using namespace DorodEngine;

namespace
{
// The night behind the stars, and the two brightnesses a star swaps between.
Color_v PixelStarsSky()
{
    return MakeColor(0.02f, 0.02f, 0.1f, 1.0f);
}
Color_v PixelStarsBright()
{
    return MakeColor(1.0f, 1.0f, 0.85f, 1.0f);
}
Color_v PixelStarsDim()
{
    return MakeColor(0.35f, 0.35f, 0.5f, 1.0f);
}
} // namespace

void PixelStars_o::Start()
{
    const int32_t side = m_Size > 0 ? m_Size : 64;
    m_Texture = static_cast<Texture2D_o*>(vo::ObjectNewChecked(Texture2D_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t, int32_t, bool)>(
        &Texture2D_o::Constructor)>::Call(m_Texture, side, side, 4, false);
    // Point sampling keeps every star one sharp texel.
    m_Texture->set_filterMode(0);

    // A dark field with the stars where a fixed seed puts them.
    auto* colors = vo::Array<Color_v>::New(uintptr_t(side) * uintptr_t(side));
    for (uintptr_t i = 0; i < vo::ArrayLength(colors); ++i)
        colors->Data()[i] = PixelStarsSky();
    FastRandom_o* random = vo::New<FastRandom_o>(m_Seed);
    const int32_t count = m_StarCount > 0 ? m_StarCount : 0;
    m_Stars = vo::Array<int32_t>::New(uintptr_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t x = random->Range(0, side);
        const int32_t y = random->Range(0, side);
        m_Stars->Data()[i] = y * side + x;
        colors->Data()[y * side + x] = PixelStarsBright();
    }
    m_Texture->SetPixels(colors);
    m_Texture->Apply();

    BuildQuad();
    CutSprite();
    TakeTemporary();
}

// A quad of two triangles on the filter, white so the texture shows as it
// is, drawn with the texture as its renderer's main texture.
void PixelStars_o::BuildQuad()
{
    auto* mesh = static_cast<Mesh_o*>(vo::ObjectNewChecked(Mesh_o::vo_Class()));
    vo::ConstructorThunk<&Mesh_o::Constructor>::Call(mesh);
    const float h = m_HalfSide;
    auto* vertices = vo::Array<Vector3_v>::New(4);
    auto* uvs = vo::Array<Vector2_v>::New(4);
    auto* colors = vo::Array<Color_v>::New(4);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        vertices->Data()[i] = Vector3_v{corners[i][0] * h, corners[i][1] * h, 0.0f};
        uvs->Data()[i] = MakeVector2((corners[i][0] + 1) * 0.5f, (corners[i][1] + 1) * 0.5f);
        colors->Data()[i] = MakeColor(1, 1, 1, 1);
    }
    auto* triangles = vo::Array<int32_t>::New(6);
    const int32_t order[6] = {0, 2, 1, 0, 3, 2};
    for (int i = 0; i < 6; ++i)
        triangles->Data()[i] = order[i];
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_colors(colors);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();

    if (MeshFilter_o* filter = GetComponent<MeshFilter_o>())
        filter->set_mesh(mesh);
    Renderer_o* renderer = GetComponent<Renderer_o>();
    if (DorodEngine::Object_o::op_Implicit(renderer))
    {
        auto* material = static_cast<Material_o*>(renderer->get_material());
        if (DorodEngine::Object_o::op_Implicit(material))
            material->set_mainTexture(m_Texture);
    }
}

// The bottom-left 16 x 16 corner as a sprite at the default 100 pixels per
// unit: its rectangle, bounds and scale go to the log.
void PixelStars_o::CutSprite()
{
    Sprite_o* sprite = Sprite_o::Create(m_Texture, MakeRect(0, 0, 16, 16), MakeVector2(0.5f, 0.5f));
    if (!DorodEngine::Object_o::op_Implicit(sprite))
        return;
    Rect_v rect = sprite->get_rect();
    Bounds_v bounds = sprite->get_bounds();
    const Vector3_v centre = bounds.get_center();
    const Vector3_v extents = bounds.get_extents();
    Debug::Log(vo::Format("PixelStars: sprite rect ({0}, {1}, {2}, {3}), bounds centre ({4:F2}, {5:F2}) extents "
                          "({6:F2}, {7:F2}), {8} pixels per unit",
                          rect.get_x(), rect.get_y(), rect.get_width(), rect.get_height(), centre.x, centre.y,
                          extents.x, extents.y, sprite->get_pixelsPerUnit()),
               this);
}

void PixelStars_o::TakeTemporary()
{
    RenderTexture_o* temporary = RenderTexture_o::GetTemporary(128, 64);
    if (!DorodEngine::Object_o::op_Implicit(temporary))
    {
        Debug::Log(VO_LITERAL("PixelStars: no temporary render texture"), this);
        return;
    }
    Debug::Log(vo::Format("PixelStars: temporary {0} x {1}", temporary->get_width(),
                          temporary->get_height()),
               this);
    RenderTexture_o::ReleaseTemporary(temporary);
}

// Every few frames some stars swap brightness; the texture goes up again
// without rebuilding mipmaps. The centre's colour is logged once.
void PixelStars_o::Update()
{
    if (!DorodEngine::Object_o::op_Implicit(m_Texture) || m_Stars == nullptr)
        return;
    if (!m_CentreLogged)
    {
        m_CentreLogged = true;
        const Color_v centre = m_Texture->GetPixelBilinear(0.5f, 0.5f);
        Debug::Log(vo::Format("PixelStars: centre ({0:F3}, {1:F3}, {2:F3})", centre.r, centre.g, centre.b), this);
    }
    const uintptr_t count = vo::ArrayLength(m_Stars);
    if (m_TwinkleEvery <= 0 || count == 0 || ++m_Frames % m_TwinkleEvery != 0)
        return;
    const int32_t side = m_Texture->get_width();
    const int32_t round = m_Frames / m_TwinkleEvery;
    for (int32_t k = 0; k < m_TwinkleCount; ++k)
    {
        const int32_t at = m_Stars->Data()[uintptr_t(round * m_TwinkleCount + k) % count];
        // Each star dims on one pass over it and brightens on the next.
        const bool dim = (uintptr_t(round * m_TwinkleCount + k) / count) % 2 == 0;
        m_Texture->SetPixel(at % side, at / side, dim ? PixelStarsDim() : PixelStarsBright());
    }
    m_Texture->Apply(false, false);
}
} // namespace SpaceShooter
