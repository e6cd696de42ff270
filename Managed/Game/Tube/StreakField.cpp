/*
 * Moves a set of streak lines along the depth axis and reuses each one when both its ends have
 * passed the near limit. The field writes its speed, growth and length into statics shared by all
 * lines, and must do so before it advances them. A line keeps its extent as two depths, front and
 * back, which Apply turns into the pivot's position and the body's z scale. Respawn starts a line
 * at zero length, and Advance lets it grow. Pulsing works on the variants' shared materials, apart
 * from the movement.
 */
#include "Managed/Game/Tube/StreakField.h"

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Effects/GridVertexGenerator.h"
#include "Managed/Game/Levels/TubeProjection.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Color_v;
using DorodEngine::GameObject_o;
using DorodEngine::Random_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

constexpr float kStreakDegToRad = 0.017453292f;
// Depth at which lines are clipped: Apply draws nothing below it.
constexpr float kStreakCut = -2.0f;

Color_v StreakGrey(float alpha)
{
    return GameUtil_o::ColorWithAlpha(Color_v::get_gray(), alpha);
}
} // namespace

// ---- StreakLine

void StreakLine_o::Start()
{
    const int32_t count = variants != nullptr ? variants->Count() : 0;
    if (count > 0)
    {
        const int32_t i = Random_o::Range(0, count);
        GameObject_o* variant = variants->At(i);
        GameObject_o* instance = Alive(variant) ? DorodEngine::Object_InstantiateOf<GameObject_o>(variant) : nullptr;
        if (instance != nullptr)
        {
            instance->get_transform()->SetParent(get_transform());
            body = instance->get_transform();
            mesh = DorodEngine::GameObject_GetComponentOf<GridMesh_o>(instance);
            if (mesh != nullptr)
            {
                // The generator is bound by method name and parameter count, so renaming
                // BuildStrip or changing its parameters must be matched here.
                mesh->generator = GridVertexGenerator_o::New(this, vo::ClassGetMethod(vo_Class(), "BuildStrip", 4));
                // BuildStrip fills nothing unless it is asked for exactly three rows.
                mesh->Setup(1, 3, true);
            }
        }
    }
    if (Alive(pivot))
        Place(pivot->get_localPosition());
}

void StreakLine_o::Place(Vector3_v p)
{
    if (!Alive(pivot))
        return;
    pivot->set_localPosition(p);
    pivot->set_localEulerAngles(Vector3_v{0.0f, 0.0f, GameUtil_o::AngleBetween(p)});
}

void StreakLine_o::Advance()
{
    auto* statics = vo_GetStatics();
    const float len = front - back;
    const float c = statics->streakGrowth * DorodEngine::Time_o::get_deltaTime();
    const float L = statics->streakLength;
    if (statics->streakSpeed == 0.0f && len == L)
        return;
    // The sign of the growth picks the end that moves, and min stops the line at L. With front and
    // back at 10, L = 5 and c = 2, front goes to 12; with c = -2, back goes to 8.
    if (len < L)
    {
        if (statics->streakGrowth < 0.0f)
            back = front - std::min(front - (back + c), L);
        else
            front = back + std::min(len + c, L);
    }
    else if (len > L)
    {
        if (statics->streakGrowth < 0.0f)
            front = back + std::max(len + c, L);
        else
            back = front - std::max(front - (c + back), L);
    }
    // Both ends take the same step, so travel leaves the length alone. A negative speed carries
    // the line towards the limit in IsGone.
    const float step = statics->streakSpeed * DorodEngine::Time_o::get_deltaTime();
    front += step;
    back += step;
    Apply();
}

void StreakLine_o::Apply()
{
    // With front 1 and back -5 the line is drawn from -2 to 1, a length of 3 before lengthScale.
    // Taking the larger of front and back keeps the scale from going negative if the ends have
    // crossed.
    const float hi = std::max(std::max(front, back), kStreakCut);
    const float lo = std::max(back, kStreakCut);
    if (Alive(pivot))
        pivot->set_localPosition(GameUtil_o::WithZ(pivot->get_localPosition(), lo));
    // Respawn may call this before Start has set the body, so the pivot and the body are checked
    // separately.
    if (Alive(body))
        body->set_localScale(Vector3_v{1.0f, 1.0f, lengthScale * (hi - lo)});
}

void StreakLine_o::BuildStrip(GridVertexArray* vertexArray, GridUvArray* uvArray, int32_t columns, int32_t rows)
{
    // A quarter of the builds on average use the u range 0.5 to 1, the others 0 to 0.5.
    const float h = Random_o::Range(0.0f, 100.0f) < 25.0f ? 0.5f : 0.0f;
    if (vertexArray == nullptr || uvArray == nullptr || columns <= 0 || rows != 3)
        return;
    const uintptr_t count = static_cast<uintptr_t>((columns + 1) * (rows + 1));
    if (vertexArray->maxLength < count || uvArray->maxLength < count)
        return;
    // Rows 0 to 1 form a flat piece at z = 1, rows 1 to 2 the long strip down to z = 0, and rows 2
    // to 3 a flat piece there. Scaling the body in z therefore stretches only the strip, whose v
    // stays at 0.5.
    static constexpr float kRowX[4] = {-0.5f, 0.0f, 0.0f, 0.5f};
    static constexpr float kRowZ[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    static constexpr float kRowV[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t c = 0; c <= columns; ++c)
        {
            const float across = static_cast<float>(c) / static_cast<float>(columns);
            const int32_t index = c + r * (columns + 1);
            // The width goes into the vertices, while the length is left at 1 for Apply to scale.
            vertexArray->At(index) = Vector3_v{kRowX[r] * width, (across - 0.5f) * width, kRowZ[r]};
            uvArray->At(index) = Vector2_v{h + across * 0.5f, kRowV[r]};
        }
}

bool StreakLine_o::IsGone()
{
    // Both ends are tested, so a line stays until its trailing end is past too, whichever end that
    // is.
    return front <= -1.0f && back <= -1.0f;
}

void StreakLine_o::RefreshMesh()
{
    if (mesh != nullptr)
        mesh->Refresh();
}

DorodEngine::Transform_o* StreakLine_o::get_Pivot()
{
    return pivot;
}

void StreakLine_o::set_Pivot(DorodEngine::Transform_o* value)
{
    pivot = value;
}

DorodEngine::Transform_o* StreakLine_o::get_Body()
{
    return body;
}

void StreakLine_o::set_Body(DorodEngine::Transform_o* value)
{
    body = value;
}

// ---- StreakField

void StreakField_o::Start()
{
    if (Alive(linePrefab))
        Build();
}

void StreakField_o::Build()
{
    if (!Alive(linePrefab))
        return;
    for (int32_t i = 0; i < lineCount; ++i)
    {
        GameObject_o* copy = DorodEngine::Object_InstantiateOf<GameObject_o>(linePrefab->get_gameObject());
        if (copy == nullptr)
            continue;
        copy->get_transform()->SetParent(get_transform());
        StreakLine_o* line = DorodEngine::GameObject_GetComponentOf<StreakLine_o>(copy);
        if (line == nullptr)
            continue;
        // The first depths come from the start range; later respawns use the respawn range.
        Respawn(line, true);
        lines->Add(line);
    }
    StreakVariantList* variants = linePrefab->variants;
    for (int32_t i = 0; variants != nullptr && i < variants->Count(); ++i)
    {
        GameObject_o* variant = variants->At(i);
        if (!Alive(variant))
            continue;
        DorodEngine::Renderer_o* renderer = DorodEngine::GameObject_GetComponentOf<DorodEngine::Renderer_o>(variant);
        if (!Alive(renderer))
            continue;
        // The shared material is taken, so one colour change in Pulse reaches every renderer still
        // using that material.
        auto* material = static_cast<DorodEngine::Material_o*>(renderer->get_sharedMaterial());
        if (Alive(material))
            materials->Add(material);
    }
}

void StreakField_o::Respawn(StreakLine_o* line, bool first)
{
    if (line == nullptr)
        return;
    const float z = first ? Random_o::Range(startDepthMin, startDepthMax)
                          : Random_o::Range(respawnDepthMin, respawnDepthMax);
    const float r = Random_o::Range(radiusMin, radiusRef / TubeProjection_o::ScaleAt(radiusRef));
    float a = Random_o::Range(0.0f, 360.0f);
    // The angle can land between -10 and 370; sine and cosine repeat, so it needs no wrapping.
    a += Random_o::Range(-10.0f, 10.0f);
    const float rad = a * kStreakDegToRad;
    line->Place(Vector3_v{r * std::cos(rad), r * std::sin(rad), z});
    line->width = lineWidth;
    // Equal ends give zero length, from which Advance grows the line to the shared length.
    line->front = z;
    line->back = z;
    const float K = radiusRef / TubeProjection_o::ScaleAt(startDepthMax);
    // Lines near the axis are drawn longer: r = 0 gives 1, r = K / 2 about 0.83 and r = K gives
    // 0.2.
    line->lengthScale = DorodEngine::Mathf_v::SmoothStep(0.2f, 1.0f, std::cos(r / K * 90.0f * kStreakDegToRad));
    line->Apply();
}

void StreakField_o::Update()
{
    auto* statics = StreakLine_o::vo_GetStatics();
    statics->streakSpeed = speed;
    statics->streakGrowth = growth;
    statics->streakLength = length;
    for (int32_t i = lines->Count() - 1; i >= 0; --i)
    {
        StreakLine_o* line = lines->At(i);
        if (!Alive(line))
            continue;
        line->Advance();
        if (Alive(line) && line->IsGone())
            Respawn(line, false);
    }
    if (pulsing)
        Pulse();
}

void StreakField_o::Pulse()
{
    // Half a cycle a second, so one full pulse takes two seconds.
    pulsePhase += DorodEngine::Time_o::get_deltaTime() * 0.5f;
    float q = pulsePhase;
    const int32_t n = materials->Count();
    vo::Vo2ZozString* property = vo_GetStatics()->colorProperty;
    for (int32_t i = 0; i < n; ++i)
    {
        const float f = std::fmod(q, 1.0f);
        // The alpha swings between 0.2 and 0.6. Four materials at phase 0 are spread a quarter
        // cycle apart and get 0.4, 0.6, 0.4 and 0.2.
        const float alpha = (std::sin(f * 360.0f * kStreakDegToRad) + 1.0f) * 0.5f * 0.4f + 0.2f;
        DorodEngine::Material_o* material = materials->At(i);
        if (Alive(material))
            material->SetColor(property, StreakGrey(alpha));
        // The division is reached only inside the loop, so an empty material list never divides by
        // zero.
        q = f + 1.0f / static_cast<float>(n);
    }
}

void StreakField_o::SetPulsing(bool flag)
{
    if (flag == pulsing)
        return;
    pulsing = flag;
    if (!flag)
        StopPulse();
}

// The shared materials would otherwise keep their last pulse colour. The phase is not reset, so a
// later pulse goes on from where this one stopped.
void StreakField_o::StopPulse()
{
    vo::Vo2ZozString* property = vo_GetStatics()->colorProperty;
    for (int32_t i = 0; i < materials->Count(); ++i)
    {
        DorodEngine::Material_o* material = materials->At(i);
        if (Alive(material))
            material->SetColor(property, StreakGrey(0.5f));
    }
}
} // namespace SpaceShooter
