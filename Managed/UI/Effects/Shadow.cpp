/*
 * Makes a shadow by doubling a vertex list: the tinted copies take the source's place at the front
 * and the source moves to the end. ModifyMesh takes the triangles out of the helper, runs the pass
 * and puts the result back. The property setters store a value and mark the graphic's vertices
 * dirty rather than touching a mesh themselves.
 */
#include "Managed/UI/Effects/Shadow.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Managed/UI/Utility/ListPool.h"

#include <cstring>

namespace DorodEngine::UI
{
void EnsureVertexListCapacity(UIVertexList* verts, int32_t needed)
{
    intptr_t capacity = verts->_items != nullptr ? static_cast<intptr_t>(verts->_items->maxLength) : 0;
    if (needed <= capacity)
        return;
    vo::Array<UIVertex_v>* grown = vo::Array<UIVertex_v>::New(needed);
    if (verts->_items != nullptr && verts->_size > 0)
        std::memcpy(static_cast<void*>(grown->Data()), verts->_items->Data(),
                    sizeof(UIVertex_v) * static_cast<size_t>(verts->_size));
    // Only the array changes, not _size, so Add still appends after the last item. References
    // taken from At before this point refer to the old array.
    verts->_items = grown;
    ++verts->_version;
}

void Shadow_o::Constructor() {}

Color_v Shadow_o::get_effectColor()
{
    return m_EffectColor;
}

void Shadow_o::set_effectColor(Color_v value)
{
    m_EffectColor = value;
    Graphic_o* target = get_graphic();
    if (!IsNull(target))
        Graphic_SetVerticesDirty(target);
}

Vector2_v Shadow_o::get_effectDistance()
{
    return m_EffectDistance;
}

void Shadow_o::set_effectDistance(Vector2_v value)
{
    // Clamping comes before the comparison, so setting (700, 0) while (600, 0) is stored counts as
    // no change and leaves the graphic alone.
    value.x = Mathf_v::Clamp(value.x, -kMaxEffectDistance, kMaxEffectDistance);
    value.y = Mathf_v::Clamp(value.y, -kMaxEffectDistance, kMaxEffectDistance);
    if (Vector2_v::op_Equality(m_EffectDistance, value))
        return;
    m_EffectDistance = value;
    Graphic_o* target = get_graphic();
    if (!IsNull(target))
        Graphic_SetVerticesDirty(target);
}

bool Shadow_o::get_useGraphicAlpha()
{
    return m_UseGraphicAlpha;
}

void Shadow_o::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    Graphic_o* target = get_graphic();
    if (!IsNull(target))
        Graphic_SetVerticesDirty(target);
}

void Shadow_o::ApplyShadowZeroAlloc(UIVertexList* verts, Color32_v color, int32_t start, int32_t end, float x,
                                    float y)
{
    vo::NullCheck(verts);
    // Summed in 64 bits, so a count that is too large skips the early growth instead of wrapping.
    // An empty range skips it too.
    int64_t needed = static_cast<int64_t>(verts->Count()) + end - start;
    if (needed > verts->Count() && needed <= INT32_MAX)
        EnsureVertexListCapacity(verts, static_cast<int32_t>(needed));
    for (int32_t i = start; i < end; ++i)
    {
        // This is a copy, not a reference, because Add may replace the array.
        UIVertex_v vt = verts->At(i);
        const int32_t sourceAlpha = vt.color.a;
        verts->Add(vt);
        vt.position.x += x;
        vt.position.y += y;
        Color32_v tint = color;
        // Integer division drops the fraction: a tint alpha of 128 with a source alpha of 128
        // gives 16384 / 255 = 64, and with 255 it stays 128.
        if (m_UseGraphicAlpha)
            tint.a = static_cast<uint8_t>(static_cast<int32_t>(tint.a) * sourceAlpha / 255);
        vt.color = tint;
        verts->At(i) = vt;
    }
}

void Shadow_o::ApplyShadow(UIVertexList* verts, Color32_v color, int32_t start, int32_t end, float x, float y)
{
    ApplyShadowZeroAlloc(verts, color, start, end, x, y);
}

void Shadow_o::ModifyMesh(VertexHelper_o* vh)
{
    if (!UIBehaviour_IsActive(this))
        return;
    UIVertexList* output = ListPool<UIVertex_v>::Get();
    vo::NullCheck(vh)->GetUIVertexStream(output);
    // Count is evaluated before the pass starts, so the vertices it appends are not shadowed in
    // turn.
    ApplyShadowZeroAlloc(output, Color32_v::op_Implicit(m_EffectColor), 0, output->Count(), m_EffectDistance.x,
                         m_EffectDistance.y);
    vh->Clear();
    vh->AddUIVertexTriangleStream(output);
    ListPool<UIVertex_v>::Release(output);
}
} // namespace DorodEngine::UI
