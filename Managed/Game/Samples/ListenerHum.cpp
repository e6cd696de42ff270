/*
 * Mixes a sine tone into each audio block in place, keeping the phase between calls so that the
 * wave has no jump at block edges.
 */
#include "Managed/Game/Samples/ListenerHum.h"

#include <cmath>

namespace Samples
{
void ListenerHum_o::OnAudioFilterRead(vo::Array<float>* data, int32_t channels)
{
    if (data == nullptr || channels < 1)
        return;
    const double step = 2.0 * 3.14159265358979323846 * static_cast<double>(frequency) / 48000.0;
    // Counts whole frames only: 1,025 values in 2 channels give 512 frames, and the last value
    // stays untouched.
    const intptr_t frames = static_cast<intptr_t>(vo::ArrayLength(data)) / channels;
    float* samples = data->Data();
    for (intptr_t i = 0; i < frames; ++i)
    {
        const float value = gain * static_cast<float>(std::sin(phase));
        for (int32_t c = 0; c < channels; ++c)
            samples[i * channels + c] += value;
        phase += step;
        // One subtraction is enough while a step is at most a full turn.
        if (phase > 2.0 * 3.14159265358979323846)
            phase -= 2.0 * 3.14159265358979323846;
    }
}
} // namespace Samples
