/*
 * Picks the texture a raw image shows and turns it into a four-vertex quad. The setters compare
 * first and only mark the graphic dirty on a real change, while OnPopulateMesh does the building
 * from the rectangle, the uv rectangle and the texture's sizes. Both it and SetNativeSize go
 * through Graphic_mainTexture and not the field, so the fallbacks of get_mainTexture count for
 * them too.
 */
#include "Managed/UI/Core/RawImage.h"

#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/UI/Utility/EngineObjectNull.h"

namespace DorodEngine::UI
{
namespace
{
// A texture's sizes through its overrides (a render texture answers its own).
int32_t TextureWidth(Texture_o* texture)
{
    static const vo::MethodInfo* s_Method = vo::FindMethod<int32_t()>(Texture_o::vo_Class(), "get_width");
    return vo::CallVirtual<int32_t()>(vo::NullCheck(texture), s_Method);
}
int32_t TextureHeight(Texture_o* texture)
{
    static const vo::MethodInfo* s_Method = vo::FindMethod<int32_t()>(Texture_o::vo_Class(), "get_height");
    return vo::CallVirtual<int32_t()>(vo::NullCheck(texture), s_Method);
}
} // namespace

void RawImage_o::Constructor()
{
    set_useLegacyMeshGeneration(false);
}

Texture_o* RawImage_o::get_mainTexture()
{
    if (IsNull(m_Texture))
    {
        Material_o* mat = Graphic_material(this);
        if (!IsNull(mat))
        {
            Texture_o* fromMaterial = mat->get_mainTexture();
            if (!IsNull(fromMaterial))
                return fromMaterial;
        }
        return Graphic_o::vo_GetStatics()->s_WhiteTexture;
    }
    return m_Texture;
}

Texture_o* RawImage_o::get_texture()
{
    return m_Texture;
}

void RawImage_o::set_texture(Texture_o* value)
{
    // Engine equality, under which a destroyed texture equals null.
    if (DorodEngine::Object_o::op_Equality(m_Texture, value))
        return;
    m_Texture = value;
    Graphic_SetVerticesDirty(this);
    // A new texture changes what the material is fed as well as the mesh; the uv setter below
    // needs the vertices alone.
    Graphic_SetMaterialDirty(this);
}

Rect_v RawImage_o::get_uvRect()
{
    return m_UVRect;
}

void RawImage_o::set_uvRect(Rect_v value)
{
    // The floats are compared exactly, so even a tiny difference rebuilds the vertices.
    if (m_UVRect.m_XMin == value.m_XMin && m_UVRect.m_YMin == value.m_YMin && m_UVRect.m_Width == value.m_Width &&
        m_UVRect.m_Height == value.m_Height)
        return;
    m_UVRect = value;
    Graphic_SetVerticesDirty(this);
}

void RawImage_o::SetNativeSize()
{
    Texture_o* tex = Graphic_mainTexture(this);
    if (IsNull(tex))
        return;
    // A texture 256 wide under a uv width of 0.5 gives 128; one 5 wide gives 2.5, which rounds to
    // 2.
    const int32_t w = Mathf_v::RoundToInt(static_cast<float>(TextureWidth(tex)) * m_UVRect.m_Width);
    const int32_t h = Mathf_v::RoundToInt(static_cast<float>(TextureHeight(tex)) * m_UVRect.m_Height);
    RectTransform_o* rect = rectTransform();
    // With both anchors at one point sizeDelta is the size itself; with anchors apart it would be
    // added to the span between them.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2_v{static_cast<float>(w), static_cast<float>(h)});
}

void RawImage_o::OnPopulateMesh(VertexHelper_o* vh)
{
    Texture_o* tex = Graphic_mainTexture(this);
    // Cleared before the texture is tested, so an image without one ends with an empty mesh and
    // not its old quad.
    vo::NullCheck(vh)->Clear();
    if (IsNull(tex))
        return;
    const Rect_v r = GetPixelAdjustedRect();
    const float left = r.m_XMin;
    const float bottom = r.m_YMin;
    const float right = r.m_XMin + r.m_Width;
    const float top = r.m_YMin + r.m_Height;
    const Vector2_v texel = tex->get_texelSize();
    // Comes to 1 when the texel size is the reciprocal of the width, as 200 * (1 / 200); any other
    // texel size stretches or shrinks the uvs to match.
    const float scaleX = static_cast<float>(TextureWidth(tex)) * texel.x;
    const float scaleY = static_cast<float>(TextureHeight(tex)) * texel.y;
    const Color32_v color = Color32_v::op_Implicit(Graphic_color(this));
    const float xMin = m_UVRect.m_XMin;
    const float yMin = m_UVRect.m_YMin;
    const float xMax = m_UVRect.m_XMin + m_UVRect.m_Width;
    const float yMax = m_UVRect.m_YMin + m_UVRect.m_Height;
    // The corners run bottom-left, top-left, top-right, bottom-right. The triangle indices below
    // rely on this order: both triangles share the diagonal 0-2 and wind the same way.
    vh->AddVert(Vector3_v{left, bottom, 0.0f}, color, Vector2_v{xMin * scaleX, yMin * scaleY});
    vh->AddVert(Vector3_v{left, top, 0.0f}, color, Vector2_v{xMin * scaleX, yMax * scaleY});
    vh->AddVert(Vector3_v{right, top, 0.0f}, color, Vector2_v{xMax * scaleX, yMax * scaleY});
    vh->AddVert(Vector3_v{right, bottom, 0.0f}, color, Vector2_v{xMax * scaleX, yMin * scaleY});
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}
} // namespace DorodEngine::UI
