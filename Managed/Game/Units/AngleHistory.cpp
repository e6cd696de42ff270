/*
 * Measures how far an angle has turned and where it stood some time ago, reading the base
 * history's samples and joining neighbours by their shortest arc.
 */
#include "Managed/Game/Units/AngleHistory.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include <cmath>

namespace SpaceShooter
{
void AngleHistory_o::Constructor(int32_t slots, float period)
{
    if (slots < 1)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "An angle history needs at least one sample."));
    // The typed history's New boxes the latest value; a derived class's
    // constructor does it itself.
    const float zero = 0.0f;
    latest = vo::Box(vo::ClassOf<float>(), &zero);
}

float AngleHistory_o::TravelOver(float seconds)
{
    using DorodEngine::Mathf_v;
    if (seconds >= 1.2f)
    {
        // Adding 0.5 before truncation absorbs float error in the division: 1.2 s at 0.05 s gives
        // 24.5, so 24 steps.
        const int32_t steps = std::min(vo::ConvertToInt32(seconds / sampleInterval + 0.5f), count);
        float sum = 0.0f;
        float newer = GetSample(0);
        for (int32_t k = 1; k <= steps; ++k)
        {
            const float older = GetSample(k);
            sum += Mathf_v::DeltaAngle(older, newer);
            newer = older;
        }
        return sum;
    }
    return Mathf_v::DeltaAngle(GetSecondsAgo(seconds), GetSample(0));
}

float AngleHistory_o::AngleAt(float seconds)
{
    const float q = seconds / sampleInterval;
    // Index -1 is the latest value, not yet a sample: half an interval ago blends -1 and 0.
    const float a = GetSample(vo::ConvertToInt32(q) - 1);
    // 0.9999 rounds a fractional q up but leaves a whole one alone, so both indices then match.
    const float b = GetSample(vo::ConvertToInt32(q + 0.9999f) - 1);
    return DorodEngine::Mathf_v::LerpAngle(a, b, q - std::trunc(q));
}
} // namespace SpaceShooter
