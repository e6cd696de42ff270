/*
 * Recolours a UI mesh while its graphic rebuilds it: ModifyMesh copies the triangle stream out,
 * Recolor rewrites the vertex colours and the stream goes back. Recolor turns a vertex's place in
 * the bounds into a phase, ColorAt picks the pair of colours for that phase, and Mix blends and
 * rescales them. Update moves the offset and asks for another rebuild, because the colours change
 * only when the mesh is recoloured.
 */
#include "Managed/Game/Menus/GradientEffect.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/UI/Core/Graphic.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Color32_v;
using DorodEngine::Mathf_v;

namespace
{
// ((x mod 1) + 1) mod 1: x wrapped into [0, 1).
float GradientWrap(float x)
{
    // fmod keeps the sign of x, so -0.3 needs the added 1 to become 0.7.
    return std::fmod(std::fmod(x, 1.0f) + 1.0f, 1.0f);
}

float GradientLerp(float a, float b, float t)
{
    return a + (b - a) * Mathf_v::Clamp01(t);
}
} // namespace

void GradientEffect_o::ModifyMesh(::DorodEngine::UI::VertexHelper_o* verts)
{
    if (!::DorodEngine::UI::UIBehaviour_IsActive(this) || verts == nullptr)
        return;
    ::DorodEngine::UIVertexList* stream = ::DorodEngine::UIVertexList::New();
    verts->GetUIVertexStream(stream);
    Recolor(stream);
    verts->Clear();
    verts->AddUIVertexTriangleStream(stream);
}

void GradientEffect_o::Update()
{
    // A still gradient asks for no rebuild here, so code that changes a colour or the offset at
    // speed 0 has to call Refresh itself.
    if (speed == 0.0f || !DorodEngine::Application_o::get_isPlaying())
        return;
    offset = GradientWrap(offset + DorodEngine::Time_o::get_unscaledDeltaTime() * speed);
    Refresh();
}

void GradientEffect_o::Refresh()
{
    auto* graphic = GetComponent<::DorodEngine::UI::Graphic_o>();
    if (DorodEngine::Object_o::op_Implicit(graphic))
        ::DorodEngine::UI::Graphic_SetVerticesDirty(graphic);
}

// Only thirdColor's alpha reaches the vertices, since ColorAt puts it over the blended one. The
// change shows at the next rebuild, which is not requested here.
void GradientEffect_o::SetAlpha(float a)
{
    const uint8_t alpha = DorodEngine::SaturatingFloatToByte(a * 255.0f);
    firstColor.a = alpha;
    secondColor.a = alpha;
    thirdColor.a = alpha;
}

void GradientEffect_o::Recolor(::DorodEngine::UIVertexList* vertices)
{
    if (!::DorodEngine::UI::UIBehaviour_IsActive(this) || vertices == nullptr || vertices->Count() == 0)
        return;
    try
    {
        const int32_t count = vertices->Count();
        ::DorodEngine::UIVertex_v* data = vertices->_items->Data();
        float xMin = data[0].position.x, xMax = xMin, yMin = data[0].position.y, yMax = yMin;
        for (int32_t i = 1; i < count; ++i)
        {
            xMin = std::min(xMin, data[i].position.x);
            xMax = std::max(xMax, data[i].position.x);
            yMin = std::min(yMin, data[i].position.y);
            yMax = std::max(yMax, data[i].position.y);
        }
        const float width = xMax - xMin;
        const float height = yMax - yMin;
        // The angle in quarter turns, wrapped into [0, 4). The whole part of h picks two edge
        // ramps and its fraction blends them: angle 0 gives h 4 and 1 - s, 90 gives h 3 and 1 - u,
        // and 45 gives h 3.5, an even mix of both.
        const float theta = std::fmod(std::fmod(angle / 90.0f, 4.0f) + 4.0f, 4.0f);
        const float h = 4.0f - theta;
        for (int32_t i = 0; i < count; ++i)
        {
            // A graphic without width or height has no extent to spread
            // the gradient over in that direction.
            const float s = width != 0.0f ? (data[i].position.x - xMin) / width : 0.0f;
            const float u = height != 0.0f ? (data[i].position.y - yMin) / height : 0.0f;
            float p;
            if (h < 1.0f)
                p = GradientLerp(1.0f - s, u, h);
            else if (h < 2.0f)
                p = GradientLerp(u, s, h - 1.0f);
            else if (h < 3.0f)
                p = GradientLerp(s, 1.0f - u, h - 2.0f);
            else
                p = GradientLerp(1.0f - u, 1.0f - s, h - 3.0f);
            // ColorAt expects a phase in [0, 1). At scale 1 the wrap gives p 0 and p 1 the same
            // colour, so the gradient closes on itself.
            data[i].color = ColorAt(GradientWrap(p * scale + offset));
        }
    }
    catch (const vo::ManagedException& failure)
    {
        GameLog_o::Log(failure.GetException()->message);
    }
}

// Phase 0 is the third colour, 1/3 the second and 2/3 the first, then it runs back to the third.
// For t 0.5, third is 1.5 and k about 0.5: halfway from the second colour to the first.
Color32_v GradientEffect_o::ColorAt(float t)
{
    const float k = 3.0f * std::fmod(t, 0.33333334f);
    const float third = 3.0f * t;
    Color32_v from = thirdColor;
    Color32_v to = secondColor;
    if (third >= 1.0f && third < 2.0f)
    {
        from = secondColor;
        to = firstColor;
    }
    else if (third >= 2.0f)
    {
        from = firstColor;
        to = thirdColor;
    }
    Color32_v mixed = Mix(from, to, k);
    mixed.a = thirdColor.a;
    return mixed;
}

// From (200, 0, 0) to (0, 100, 0) at k 0.5 the plain blend is (100, 50, 0); high is 200 and low,
// the blend's own strongest channel, is 100, so red and green double to (200, 100, 0).
Color32_v GradientEffect_o::Mix(Color32_v from, Color32_v to, float k)
{
    const Color32_v e = Color32_v::Lerp(from, to, k);
    const uint8_t high = std::max({from.r, from.g, from.b, to.r, to.g, to.b});
    const uint8_t low = std::max({e.r, e.g, e.b});
    Color32_v result{0, 0, 0, e.a};
    // A black blend has nothing to lift, and the divisions below need low above 0.
    if (low == 0)
        return result;
    const float lift = static_cast<float>(high) / static_cast<float>(low);
    const float blueLift = 255.0f / static_cast<float>(low);
    result.r = DorodEngine::SaturatingFloatToByte(lift * static_cast<float>(e.r));
    result.g = DorodEngine::SaturatingFloatToByte(lift * static_cast<float>(e.g));
    result.b = DorodEngine::SaturatingFloatToByte(blueLift * static_cast<float>(e.b));
    return result;
}
} // namespace SpaceShooter
