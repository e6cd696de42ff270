/*
 * Resets, creates and destroys a system's module set along with its particle storage. Each is
 * constructed in its own 16-byte aligned block. The storage's reference count governs the lifetime
 * of both, so the two pointers belong together from creation to release.
 */
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <new>

void ParticleSystemModules::Reset()
{
    initial.Reset();
    shape.Reset();
    emission.Reset();
    size.Reset();
    rotation.Reset();
    color.Reset();
    uv.Reset();
    velocity.Reset();
    inheritVelocity.Reset();
    force.Reset();
    externalForces.Reset();
    clampVelocity.Reset();
    noise.Reset();
    sizeBySpeed.Reset();
    rotationBySpeed.Reset();
    colorBySpeed.Reset();
    collision.Reset();
    trail.Reset();
    trigger.Reset();
    sub.Reset();
    lights.Reset();
    customData.Reset();
}

void CreateParticleSystemData(ParticleSystemModules*& modules, ParticleSystemParticles*& particles)
{
    void* moduleBlock = MemoryAllocateAligned(sizeof(ParticleSystemModules), kMemParticles, 16, __FILE__, __LINE__);
    modules = new (moduleBlock) ParticleSystemModules();
    void* particleBlock = MemoryAllocateAligned(sizeof(ParticleSystemParticles), kMemParticles, 16, __FILE__, __LINE__);
    particles = new (particleBlock) ParticleSystemParticles();
}

void ReleaseParticleSystemData(ParticleSystemModules* modules, ParticleSystemParticles* particles)
{
    // Until the last reference is dropped, other holders may still use both objects, so nothing is
    // destroyed.
    if (particles == nullptr || !particles->Release())
        return;
    if (modules != nullptr)
    {
        // Placement new calls for an explicit destructor call before the block is freed, under the
        // label it was allocated with.
        modules->~ParticleSystemModules();
        MemoryFree(modules, kMemParticles);
    }
    particles->~ParticleSystemParticles();
    MemoryFree(particles, kMemParticles);
}
