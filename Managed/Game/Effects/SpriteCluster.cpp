/*
 * Builds a grid of sprite instances once and animates it from then on. Start fills phases,
 * instances and spriteRenderers; Update advances the phases, writes the alphas they give and then
 * turns the instances to the look target. The two lists are filled in step, so index n names the
 * same instance in both, and Update skips entries that are no longer alive.
 */
#include "Managed/Game/Effects/SpriteCluster.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/ScriptHelpers.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::GameObject_o;
using DorodEngine::Random_o;
using DorodEngine::Vector3_v;

// Cell i of count along an axis, 0 to 1; the middle for a single cell.
float ClusterFraction(int32_t i, int32_t count)
{
    // Dividing by count - 1 puts the last cell at exactly 1: three cells give 0, 0.5 and 1.
    return count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.5f;
}

float ClusterHalfCell(bool jitter, float size, int32_t count)
{
    // Size 4 with 5 cells gives 0.4 while the cells stand 4 / 4 = 1 apart, so jittered neighbours
    // cannot swap places.
    return jitter && count > 0 ? size / static_cast<float>(count) * 0.5f : 0.0f;
}
} // namespace

float SpriteCluster_o::Brightness(float x)
{
    // The sine goes from [-1, 1] to [0, 1] and then to [0.3, 1]: x = 0 gives 0.5 x 0.7 + 0.3 =
    // 0.65.
    return (std::sin(2.0f * 3.1415927f * x) + 1.0f) * 0.5f * 0.7f + 0.3f;
}

void SpriteCluster_o::Start()
{
    if (!Alive(prefabA) || !Alive(prefabB))
        return;
    if (phaseCount >= 1)
    {
        phases = vo::Array<float>::New(phaseCount);
        for (int32_t i = 0; i < phaseCount; ++i)
            phases->At(i) = Random_o::Range(0.0f, 1.0f);
    }
    const int32_t nx = static_cast<int32_t>(countX);
    const int32_t ny = static_cast<int32_t>(countY);
    const int32_t nz = static_cast<int32_t>(countZ);
    const bool jitter = jitterX || jitterY || jitterZ;
    const float hx = ClusterHalfCell(jitterX, sizeX, nx);
    const float hy = ClusterHalfCell(jitterY, sizeY, ny);
    const float hz = ClusterHalfCell(jitterZ, sizeZ, nz);
    DorodEngine::Transform_o* own = get_transform();
    for (int32_t i = 0; i < nx; ++i)
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t k = 0; k < nz; ++k)
            {
                // 0..39 picks A, 40..69 B and 70..99 C.
                const int32_t m = Random_o::Range(0, 100);
                GameObject_o* prefab = m < 40 ? prefabA : (m < 70 ? prefabB : prefabC);
                GameObject_o* instance = Alive(prefab) ? DorodEngine::Object_InstantiateOf<GameObject_o>(prefab) : nullptr;
                if (instance == nullptr)
                    continue;
                instance->SetActive(true);
                DorodEngine::Transform_o* t = instance->get_transform();
                // Parented first, because the local position set below is relative to this
                // transform.
                t->SetParent(own);
                Vector3_v p{(ClusterFraction(i, nx) - 0.5f) * sizeX, (ClusterFraction(j, ny) - 0.5f) * sizeY,
                            ClusterFraction(k, nz) * sizeZ};
                if (jitter)
                {
                    // An axis without jitter has a half width of 0, so its draw shifts nothing.
                    p.x += Random_o::Range(-hx, hx);
                    p.y += Random_o::Range(-hy, hy);
                    p.z += Random_o::Range(-hz, hz);
                }
                t->set_localPosition(p);
                t->set_eulerAngles(Vector3_v{0.0f, 0.0f, static_cast<float>(Random_o::Range(0, 72))});
                instances->Add(t);
                spriteRenderers->Add(DorodEngine::GameObject_GetComponentOf<DorodEngine::SpriteRenderer_o>(instance));
            }
}

void SpriteCluster_o::Update()
{
    // The array's own length bounds the indices, as phaseCount is public and can change after
    // Start.
    const int32_t count = phases != nullptr ? static_cast<int32_t>(phases->maxLength) : 0;
    if (phaseCount >= 1 && count > 0)
    {
        const float dt = DorodEngine::Time_o::get_deltaTime();
        for (int32_t i = 0; i < count; ++i)
        {
            // With 20 phases the first runs at 1/20 x 0.8 + 0.6 = 0.64 cycles a second and the
            // last at 1.4.
            const float rate = static_cast<float>(i + 1) / static_cast<float>(phaseCount) * 0.8f + 0.6f;
            phases->At(i) = std::fmod(phases->At(i) + rate * dt, 1.0f);
        }
        for (int32_t n = 0; n < spriteRenderers->Count(); ++n)
        {
            DorodEngine::SpriteRenderer_o* sprite = spriteRenderers->At(n);
            if (!Alive(sprite))
                continue;
            DorodEngine::Color_v c = sprite->get_color();
            c.a = Brightness(phases->At(n % count));
            sprite->set_color(c);
        }
    }
    if (lookTarget == nullptr)
        return;
    // Looked up again once the cached transform is gone while the target is still alive.
    if (!Alive(lookTargetTransform) && Alive(lookTarget))
        lookTargetTransform = lookTarget->get_transform();
    if (!Alive(lookTargetTransform))
        return;
    const Vector3_v at = lookTargetTransform->get_position();
    for (int32_t n = 0; n < instances->Count(); ++n)
    {
        DorodEngine::Transform_o* t = instances->At(n);
        if (Alive(t))
            t->LookAt(at, Vector3_v{0.0f, 1.0f, 0.0f});
    }
}
} // namespace SpaceShooter
