/*
 * Marks the legacy classes as obsolete and passes their vector setters to the engine. The hook
 * gives a class the generator that builds its attribute array. Each public vector setter hands the
 * address of its by-value parameter to a private partner, which makes the internal call.
 */
#include "Managed/DorodEngine/ParticlesLegacyModule/LegacyParticles.h"

#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

namespace DorodEngine
{
namespace
{
// Builds a new one-element array at each call; when the array cannot be made, it returns null
// without creating the attribute.
vo::Vo2ZozArray* LegacyParticles_Attributes()
{
    vo::Vo2ZozArray* attributes = vo::ArrayNew(vo::corlib::ObsoleteAttribute(), 1);
    if (attributes != nullptr)
        *reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(attributes)) =
            vo::corlib::NewObsoleteAttribute(kLegacyParticlesObsoleteNotice);
    return attributes;
}
} // namespace

void LegacyParticles_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &LegacyParticles_Attributes);
}

void ParticleEmitter_o::set_worldVelocity(Vector3_v value)
{
    // The address is that of this function's own parameter, so it is valid only until the call
    // returns.
    INTERNAL_set_worldVelocity(&value);
}

void ParticleEmitter_o::INTERNAL_set_worldVelocity(Vector3_v* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector3_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.ParticleEmitter::INTERNAL_set_worldVelocity(DorodEngine.Vector3&)")(this,
                                                                                                              value);
}

void ParticleAnimator_o::set_worldRotationAxis(Vector3_v value)
{
    INTERNAL_set_worldRotationAxis(&value);
}

void ParticleAnimator_o::INTERNAL_set_worldRotationAxis(Vector3_v* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector3_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.ParticleAnimator::INTERNAL_set_worldRotationAxis(DorodEngine.Vector3&)")(
        this, value);
}

void ParticleAnimator_o::set_force(Vector3_v value)
{
    // The engine reads the vector through a pointer, matching the reference type in the internal
    // call's name.
    INTERNAL_set_force(&value);
}

void ParticleAnimator_o::INTERNAL_set_force(Vector3_v* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector3_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.ParticleAnimator::INTERNAL_set_force(DorodEngine.Vector3&)")(this, value);
}
} // namespace DorodEngine
