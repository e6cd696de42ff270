/*
 * Turns two inputs into the stretch, tilt and drift of a streak particle system. LateUpdate runs
 * Apply before Drift, so a changed turn already moves the particles in its own frame. Apply leaves
 * its result in drift, and Drift reads that offset every frame whether or not Apply did anything.
 */
#include "Managed/Game/Effects/SpeedLines.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"

namespace SpaceShooter
{
using DorodEngine::Mathf_v;
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;

void SpeedLines_o::Awake()
{
    particles = GetComponent<DorodEngine::ParticleSystem_o>();
    particleRenderer = GetComponent<DorodEngine::ParticleSystemRenderer_o>();
}

void SpeedLines_o::LateUpdate()
{
    Apply(speedAmount, turnAmount);
    Drift();
}

void SpeedLines_o::Apply(float speed, float turn)
{
    if (speed == lastSpeed && turn == lastTurn)
        return;
    lastSpeed = speed;
    lastTurn = turn;
    if (Object_o::op_Implicit(particleRenderer))
        particleRenderer->set_lengthScale(Mathf_v::Lerp(0.0f, -10.0f, speed));
    DorodEngine::Transform_o* own = get_transform();
    own->set_localEulerAngles(Vector3_v{0.0f, Mathf_v::Lerp(0.0f, 20.0f, turn), 0.0f});
    own->set_localScale(Vector3_v{1.0f, 1.0f + Mathf_v::Lerp(0.0f, 2.0f, turn), 1.0f});
    // Turn 0.5 in a 0.02 s frame gives 10 x 0.02 = 0.2, which Drift adds again on later frames
    // until an input changes.
    drift = Vector3_v{Mathf_v::Lerp(0.0f, 20.0f, turn) * DorodEngine::Time_o::get_deltaTime(), 0.0f, 0.0f};
}

void SpeedLines_o::Drift()
{
    if (drift == Vector3_v{0.0f, 0.0f, 0.0f} || !Object_o::op_Implicit(particles))
        return;
    const int32_t capacity = particles->maxParticles();
    if (buffer == nullptr || static_cast<int32_t>(buffer->maxLength) < capacity)
        buffer = vo::Array<DorodEngine::ParticleSystem_Particle_v>::New(capacity > 0 ? capacity : 0);
    // GetParticles fills a copy, so the new positions take effect only through SetParticles below;
    // entries from count on are not touched.
    const int32_t count = particles->GetParticles(buffer);
    DorodEngine::ParticleSystem_Particle_v* live = buffer->Data();
    const float dx = drift.x, dy = drift.y, dz = drift.z;
    for (int32_t i = 0; i < count; ++i)
    {
        Vector3_v& p = live[i].m_Position;
        p.x += dx;
        p.y += dy;
        p.z += dz;
    }
    particles->SetParticles(buffer, count);
}
} // namespace SpaceShooter
