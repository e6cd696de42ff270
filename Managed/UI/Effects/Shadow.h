// DorodEngine.UI.Shadow: draws one copy of its graphic's mesh behind it,
// offset by the effect distance (clamped to 600 a component) and tinted
// with the effect colour, whose alpha is scaled by each source vertex's
// (the byte product over 255) unless useGraphicAlpha is off. A disabled
// shadow leaves the mesh alone. The working list comes from the list pool
// with its capacity raised once, so a pass appends without growing.
//
// Stored scene data: m_EffectColor, m_EffectDistance, m_UseGraphicAlpha.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/UI/Effects/BaseMeshEffect.h"

namespace DorodEngine::UI
{
// Raises the list's capacity to at least needed, keeping its items.
void EnsureVertexListCapacity(UIVertexList* verts, int32_t needed);

VO_MANAGED_CLASS(Shadow, BaseMeshEffect_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Private, Color_v, m_EffectColor, {0.0f, 0.0f, 0.0f, 0.5f}),
    FIELD_ATTRIBUTES(m_EffectColor, SerializeField_o),
    FIELD(Private, Vector2_v, m_EffectDistance, {1.0f, -1.0f}),
    FIELD_ATTRIBUTES(m_EffectDistance, SerializeField_o),
    FIELD(Private, bool, m_UseGraphicAlpha, true),
    FIELD_ATTRIBUTES(m_UseGraphicAlpha, SerializeField_o),
    CTOR(Protected, ()),
    PROPERTY(Public, Color_v, effectColor, get, set),
    PROPERTY(Public, Vector2_v, effectDistance, get, set),
    PROPERTY(Public, bool, useGraphicAlpha, get, set),
    METHOD(Protected, void, ApplyShadowZeroAlloc,
           (UIVertexList * verts, Color32_v color, int32_t start, int32_t end, float x, float y)),
    METHOD(Protected, void, ApplyShadow,
           (UIVertexList * verts, Color32_v color, int32_t start, int32_t end, float x, float y)),
    METHOD(Public | Virtual, void, ModifyMesh, (VertexHelper_o * vh)),
    CPP(static constexpr float kMaxEffectDistance = 600.0f;
        // The pass, for the outline and the benchmarks.
        void ApplyPass(UIVertexList* verts, Color32_v color, int32_t start, int32_t end, float x, float y)
        { ApplyShadowZeroAlloc(verts, color, start, end, x, y); }));
} // namespace DorodEngine::UI
