/*
 * Hangs two rows of sprite lights down the tube and runs a brightness wave through them. Start
 * fills both rows through MakeRow and notes the start time; from then on Update calls Animate,
 * which turns the time elapsed into an alpha for each pair of lights and tints that pair in both
 * rows.
 */
#include "Managed/Game/Tube/TubeLights.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/Core/GameUtil.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
void MakeRow(TubeLights_o* self, TubeLightList* row, float centreAngle)
{
    DorodEngine::Transform_o* parent = self->get_transform();
    float depth = 0.0f;
    // i counts from 1, so the light at list index 0 takes the plus side, and indices 2k and 2k + 1
    // form the pair Animate tints together.
    for (int32_t i = 1; static_cast<float>(i) <= 2.0f * self->pairCount; ++i)
    {
        auto* light = static_cast<DorodEngine::GameObject_o*>(
            DorodEngine::Object_o::Instantiate(self->lightPrefab, parent, false));
        const float side = (i % 2 == 1) ? 1.0f : -1.0f;
        TubeCoord_v coord{};
        coord.angle = centreAngle + side * self->angleOffset;
        coord.radius = 2.7f;
        coord.depth = depth;
        DorodEngine::Transform_o* t = light->get_transform();
        t->set_localPosition(coord.GetProjectedPosition());
        const float scale = coord.GetProjectedScale();
        t->set_localScale(GameUtil_o::Vector3Of(scale, scale, scale));
        row->Add(DorodEngine::GameObject_GetComponentOf<DorodEngine::SpriteRenderer_o>(light));
        depth += self->depthStep;
    }
}

void Tint(TubeLightList* row, int32_t index, DorodEngine::Color_v colour)
{
    // A row is empty when there was no prefab, yet Animate still asks for its lights.
    if (index >= row->Count())
        return;
    DorodEngine::SpriteRenderer_o* light = row->At(index);
    if (DorodEngine::Object_o::op_Implicit(light))
        light->set_color(colour);
}
} // namespace

void TubeLights_o::Start()
{
    if (DorodEngine::Object_o::op_Implicit(lightPrefab))
    {
        MakeRow(this, leftLights, 270.0f);
        MakeRow(this, rightLights, 90.0f);
    }
    startTime = DorodEngine::Time_o::get_time();
}

void TubeLights_o::Update()
{
    Animate();
}

void TubeLights_o::Animate()
{
    const float n = pairCount;
    const float phase = std::fmod((DorodEngine::Time_o::get_time() - startTime) / period, 1.0f);
    // The head runs one row early: with n = 10 and phase 0 it stands at 36 degrees, on row 1.
    const float head = std::fmod(phase + 1.0f / n, 1.0f) * 360.0f;
    for (int32_t k = 0; static_cast<float>(k) < n; ++k)
    {
        const float d = DorodEngine::Mathf_v::DeltaAngle(head, static_cast<float>(k) / n * 360.0f);
        // v is the distance ahead of the head in rows. With the head at 36, row 3 at 108 gives 72
        // / 360 x 10 = 2 and alpha 2/3. Beyond three rows ahead alpha is held at 1, while rows
        // behind give a negative v and fall to 0.3.
        const float v = d / 360.0f * n;
        const float b = v >= 0.0f ? v / 3.0f : 0.0f;
        const float alpha = GameUtil_o::ClampBetween(b, 0.3f, 1.0f);
        const DorodEngine::Color_v colour{1.0f, 1.0f, 1.0f, alpha};
        for (TubeLightList* row : {leftLights, rightLights})
        {
            Tint(row, 2 * k, colour);
            Tint(row, 2 * k + 1, colour);
        }
    }
}

TubeLightList* TubeLights_o::get_LeftLights()
{
    return leftLights;
}

TubeLightList* TubeLights_o::get_RightLights()
{
    return rightLights;
}
} // namespace SpaceShooter
