#include "Runtime/ParticleSystem/ParticleSystemManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <algorithm>

#include <ctime>

namespace
{
uint32_t WallClockSeconds()
{
    return static_cast<uint32_t>(std::time(nullptr));
}

ParticleSeedClock g_SeedClock = WallClockSeconds;

// Calls f with every existing system in the sub-emitter list of an enabled
// sub-emitter module.
template <class F>
void ForEachSubEmitter(const ParticleSystem& system, F&& f)
{
    const SubModule& sub = system.GetModules().sub;
    if (!sub.enabled)
        return;
    for (const SubEmitterData& entry : sub.subEmitters)
        if (ParticleSystem* emitter = ObjectCast<ParticleSystem>(FindObjectInRegistry(entry.emitter)))
            f(*emitter);
}

bool OnPath(const dynamic_array<const ParticleSystem*>& path, const ParticleSystem* system)
{
    return std::find(path.begin(), path.end(), system) != path.end();
}

void MarkRecursively(ParticleSystem& parent, dynamic_array<const ParticleSystem*>& path)
{
    path.push_back(&parent);
    ForEachSubEmitter(parent, [&](ParticleSystem& sub) {
        ParticleSystemRuntimeState& st = sub.GetState();
        st.stopEmitting = true;
        st.proceduralBlocked = true;
        st.isSubEmitter = true;
        if (sub.GetManagerIndex() < 0 && !OnPath(path, &sub))
            MarkRecursively(sub, path);
    });
    path.pop_back();
}

void CollectBelow(ParticleSystem& parent, int32_t depth, dynamic_array<ParticleSystemUpdateOrderEntry>& order,
                  dynamic_array<const ParticleSystem*>& path)
{
    path.push_back(&parent);
    ForEachSubEmitter(parent, [&](ParticleSystem& sub) {
        if (OnPath(path, &sub))
            return;
        for (ParticleSystemUpdateOrderEntry& entry : order)
            if (entry.system == &sub)
            {
                if (entry.depth < depth)
                    entry.system = nullptr;
                break;
            }
        order.push_back(ParticleSystemUpdateOrderEntry{&sub, &parent, depth});
        CollectBelow(sub, depth + 1, order, path);
    });
    path.pop_back();
}
} // namespace

ParticleSystemManager::ParticleSystemManager()
    : m_Systems(kMemParticles)
{
    SeedFromClock(g_SeedClock());
}

void ParticleSystemManager::SeedFromClock(uint32_t seconds)
{
    m_Random.x = seconds;
    m_Random.y = m_Random.x * 1812433253U + 1U;
    m_Random.z = m_Random.y * 1812433253U + 1U;
    m_Random.w = m_Random.z * 1812433253U + 1U;
}

void ParticleSystemManager::AddSystem(ParticleSystem& system)
{
    if (system.GetManagerIndex() >= 0)
        return;
    system.SetManagerIndex(static_cast<int32_t>(m_Systems.size()));
    m_Systems.push_back(&system);
}

void ParticleSystemManager::RemoveSystem(ParticleSystem& system)
{
    const int32_t index = system.GetManagerIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_Systems.size() || m_Systems[index] != &system)
        return;
    ParticleSystem* last = m_Systems.back();
    m_Systems[index] = last;
    last->SetManagerIndex(index);
    m_Systems.pop_back();
    system.SetManagerIndex(-1);
}

void ParticleSystemManager::MarkSubEmitters(dynamic_array<ParticleSystem*>& roots)
{
    for (ParticleSystem* system : m_Systems)
        system->GetState().isSubEmitter = false;
    dynamic_array<const ParticleSystem*> path(kMemTempAlloc);
    for (ParticleSystem* system : m_Systems)
        MarkRecursively(*system, path);
    for (ParticleSystem* system : m_Systems)
        if (!system->GetState().isSubEmitter)
            roots.push_back(system);
}

void ParticleSystemManager::CollectUpdateOrder(ParticleSystem& root,
                                               dynamic_array<ParticleSystemUpdateOrderEntry>& order)
{
    order.clear();
    order.push_back(ParticleSystemUpdateOrderEntry{&root, nullptr, 0});
    dynamic_array<const ParticleSystem*> path(kMemTempAlloc);
    CollectBelow(root, 0, order, path);
}

void ParticleSystemManager::AssignRaycastBudgets()
{
    const QualitySettings* quality = GetQualitySettings();
    AssignRaycastBudgets(quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0);
}

void ParticleSystemManager::AssignRaycastBudgets(int32_t budget)
{
    dynamic_array<ParticleSystem*> shared(kMemTempAlloc);
    for (ParticleSystem* system : m_Systems)
    {
        const CollisionModule& collision = system->GetModules().collision;
        if (collision.quality != system->m_CollisionQuality)
        {
            system->m_CollisionQuality = collision.quality;
            system->m_CollisionInterval = system->m_CollisionCountdown = collision.quality == 2 ? 4 : 0;
        }
        system->m_RaycastBudget = 0;
        const GameObject* go = system->GetGameObjectPtr();
        if (collision.enabled && collision.type == 1 && system->m_CollisionCountdown == 0 && go != nullptr &&
            go->IsActive())
        {
            if (collision.quality == 0)
                system->m_RaycastBudget = system->GetParticleCount();
            else
                shared.push_back(system);
        }
        system->m_CollisionCountdown =
            system->m_CollisionCountdown != 0 ? system->m_CollisionCountdown - 1 : system->m_CollisionInterval;
    }
    if (shared.empty())
        return;
    // Equal shares first (no more than a system's particles), then what is
    // left in list order.
    int64_t rest = budget;
    const int64_t share = std::max<int64_t>(rest / static_cast<int64_t>(shared.size()), 0);
    for (ParticleSystem* system : shared)
    {
        const uint64_t given = std::min<uint64_t>(static_cast<uint64_t>(share), system->GetParticleCount());
        system->m_RaycastBudget = given;
        rest = std::max<int64_t>(rest - static_cast<int64_t>(given), 0);
    }
    for (ParticleSystem* system : shared)
    {
        const uint64_t more =
            std::min<uint64_t>(system->GetParticleCount() - system->m_RaycastBudget, static_cast<uint64_t>(rest));
        system->m_RaycastBudget += more;
        rest -= static_cast<int64_t>(more);
    }
}

void SetParticleSeedClock(ParticleSeedClock clock)
{
    g_SeedClock = clock != nullptr ? clock : WallClockSeconds;
    GetParticleSystemManager().SeedFromClock(g_SeedClock());
}

ParticleSystemManager& GetParticleSystemManager()
{
    static ParticleSystemManager manager;
    return manager;
}
