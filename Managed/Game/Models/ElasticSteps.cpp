/*
 * Feeds wrapped models an elastic progress; the constructors are empty because the base
 * constructor already takes the inner model.
 */
#include "Managed/Game/Models/ElasticSteps.h"

#include "Managed/Game/Core/Easing.h"

namespace SpaceShooter
{
void EaseOutElasticStep_o::Constructor(TimedModel_o*)
{
}

EaseOutElasticStep_o* EaseOutElasticStep_o::Create(TimedModel_o* wrapped)
{
    return vo::New<EaseOutElasticStep_o>(wrapped);
}

// At t = 1 this gives 1 + 1/2048, so the inner model's last progress lies slightly past 1.
float EaseOutElasticStep_o::Ease(float t)
{
    return Easing_o::EaseOutElastic(t);
}

void EaseInElasticStep_o::Constructor(TimedModel_o*)
{
}

EaseInElasticStep_o* EaseInElasticStep_o::Create(TimedModel_o* wrapped)
{
    return vo::New<EaseInElasticStep_o>(wrapped);
}

// The inner model must accept negative progress: t = 0.5 gives -1/64.
float EaseInElasticStep_o::Ease(float t)
{
    return Easing_o::EaseInElastic(t);
}

void EaseInOutElasticStep_o::Constructor(TimedModel_o*)
{
}

EaseInOutElasticStep_o* EaseInOutElasticStep_o::Create(TimedModel_o* wrapped)
{
    return vo::New<EaseInOutElasticStep_o>(wrapped);
}

float EaseInOutElasticStep_o::Ease(float t)
{
    return Easing_o::EaseInOutElastic(t);
}
} // namespace SpaceShooter
