// Event instances and their mix: each bus's unit in the core's graph adds
// the bus's instances into its group. A playing instance reads its
// instruments at the instance's pitch with linear interpolation, scaled by
// the instrument's gain, the parameters' gain automation, the distance
// attenuation and the fade-out, panned at constant power relative to the
// listener (3D events only); the bus's group and the master group apply
// their volumes on the way to the output, 48,000 Hz stereo float.
#include "Platform/AudioStudio/AudioStudio.h"

#include "Platform/AudioLowLevel/AudioLowLevel.h"

#include <algorithm>
#include <cmath>

namespace audiostudio
{
Result EventDescription::createInstance(EventInstance** instance)
{
    if (instance == nullptr)
        return kResultErrInvalidParam;
    for (const InstrumentData& instrument : m_Data.instruments)
        m_Bank->Sample(instrument.sample);
    *instance = System::Get().AddInstance(std::make_unique<EventInstance>(this));
    return kResultOk;
}

Result ParameterInstance::setValue(float value)
{
    if (std::isnan(value))
        return kResultErrInvalidParam;
    m_Value = std::min(std::max(value, m_Data->minimum), m_Data->maximum);
    return kResultOk;
}

Result ParameterInstance::getValue(float* value) const
{
    if (value == nullptr)
        return kResultErrInvalidParam;
    *value = m_Value;
    return kResultOk;
}

float ParameterInstance::Factor() const
{
    const float range = m_Data->maximum - m_Data->minimum;
    const float t = range > 0.0f ? (m_Value - m_Data->minimum) / range : 0.0f;
    return m_Data->atMinimum + (m_Data->atMaximum - m_Data->atMinimum) * t;
}

EventInstance::EventInstance(const EventDescription* description) : m_Description(description)
{
    for (const ParameterData& parameter : description->Data().parameters)
        m_Parameters.push_back(std::make_unique<ParameterInstance>(&parameter));
}


Result EventInstance::start()
{
    m_Stage = Stage::Starting;
    m_Time = 0.0;
    m_FadeLeft = m_FadeLength = 0.0;
    return kResultOk;
}

Result EventInstance::stop(StopMode mode)
{
    if (mode != kStopAllowFadeOut && mode != kStopImmediate)
        return kResultErrInvalidParam;
    if (m_Stage == Stage::Idle || m_Stage == Stage::Stopped)
        return kResultOk;
    const double fade = std::round(static_cast<double>(m_Description->Data().fadeOut) * kMixRate);
    if (mode == kStopImmediate || m_Stage == Stage::Starting || fade < 1.0)
    {
        m_Stage = Stage::Stopped;
        return kResultOk;
    }
    if (m_Stage == Stage::Playing)
    {
        m_Stage = Stage::Stopping;
        m_FadeLeft = m_FadeLength = fade;
    }
    return kResultOk;
}

Result EventInstance::getPlaybackState(PlaybackState* state) const
{
    if (state == nullptr)
        return kResultErrInvalidParam;
    switch (m_Stage)
    {
        case Stage::Starting: *state = kPlaybackStarting; break;
        case Stage::Playing: *state = kPlaybackPlaying; break;
        case Stage::Stopping: *state = kPlaybackStopping; break;
        default: *state = kPlaybackStopped; break;
    }
    return kResultOk;
}

Result EventInstance::setPaused(bool paused)
{
    m_Paused = paused;
    return kResultOk;
}

Result EventInstance::getPaused(bool* paused) const
{
    if (paused == nullptr)
        return kResultErrInvalidParam;
    *paused = m_Paused;
    return kResultOk;
}

Result EventInstance::set3DAttributes(const Attributes3D& attributes)
{
    m_Attributes = attributes;
    return kResultOk;
}

Result EventInstance::get3DAttributes(Attributes3D* attributes) const
{
    if (attributes == nullptr)
        return kResultErrInvalidParam;
    *attributes = m_Attributes;
    return kResultOk;
}

Result EventInstance::getParameter(const std::string& name, ParameterInstance** parameter)
{
    if (parameter == nullptr)
        return kResultErrInvalidParam;
    *parameter = nullptr;
    for (const auto& owned : m_Parameters)
        if (owned->Data().name == name)
        {
            *parameter = owned.get();
            return kResultOk;
        }
    return kResultErrNotFound;
}

Result EventInstance::release()
{
    m_Released = true;
    return kResultOk;
}

void EventInstance::BeginUpdate()
{
    if (m_Stage == Stage::Starting)
        m_Stage = Stage::Playing;
}

namespace
{
struct MixVector
{
    float x, y, z;
};

MixVector MixSub(const Vector3& a, const Vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

MixVector MixCross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float MixDot(const MixVector& a, const MixVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float MixLength(const MixVector& a)
{
    return std::sqrt(MixDot(a, a));
}

// Frames first .. first + n - 1 from position on, every one with both
// neighbours inside the sample (the index is held below the last frame
// against rounding); the position after them.
template <bool kStereo>
double MixInterpolatedRun(float* out, const float* data, uint32_t count, double position, double step,
                          uint32_t first, uint32_t n, float left, float right, double fadeLeft, double fadeLength)
{
    const uint32_t last = count - 2;
    const bool fading = fadeLength > 0.0;
    for (uint32_t i = first; i < first + n; ++i, position += step)
    {
        uint32_t index = static_cast<uint32_t>(position);
        const float t = static_cast<float>(position - index);
        index = index < last ? index : last;
        float l = left, r = right;
        if (fading)
        {
            const float gain = static_cast<float>(std::max(0.0, fadeLeft - i) / fadeLength);
            l *= gain;
            r *= gain;
        }
        if (kStereo)
        {
            const float l0 = data[2 * index], r0 = data[2 * index + 1];
            const float l1 = data[2 * index + 2], r1 = data[2 * index + 3];
            out[2 * i] += (l0 + (l1 - l0) * t) * l;
            out[2 * i + 1] += (r0 + (r1 - r0) * t) * r;
        }
        else
        {
            const float s0 = data[index], s1 = data[index + 1];
            const float s = s0 + (s1 - s0) * t;
            out[2 * i] += s * l;
            out[2 * i + 1] += s * r;
        }
    }
    return position;
}

// One instrument's samples from timeline frame `time` on, `step` source
// frames per output frame, added with the left and right gains (ramped by
// the fade when one runs: from fadeLeft output frames left of fadeLength,
// one less each frame). Frames past a one-shot sample's end are silent.
void MixInstrument(float* out, uint32_t frames, const DecodedSample& sample, double position, double step, bool loop,
                   float left, float right, double fadeLeft, double fadeLength)
{
    const uint32_t count = sample.FrameCount();
    if (count == 0)
        return;
    const float* data = sample.frames.data();
    const bool stereo = sample.channels == 2;
    const bool fading = fadeLength > 0.0;
    // Unit step from a whole position without a fade: the samples as they
    // stand, in runs up to the sample's end (and on from its start when it
    // loops).
    if (step == 1.0 && !fading && position >= 0.0 && position == std::floor(position))
    {
        uint64_t at = static_cast<uint64_t>(position);
        uint32_t done = 0;
        while (done < frames)
        {
            if (loop)
                at %= count;
            else if (at >= count)
                return;
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frames - done, count - at));
            float* to = out + 2 * static_cast<size_t>(done);
            if (stereo)
            {
                const float* from = data + 2 * at;
                for (uint32_t i = 0; i < n; ++i)
                {
                    to[2 * i] += from[2 * i] * left;
                    to[2 * i + 1] += from[2 * i + 1] * right;
                }
            }
            else
            {
                const float* from = data + at;
                for (uint32_t i = 0; i < n; ++i)
                {
                    const float s = from[i];
                    to[2 * i] += s * left;
                    to[2 * i + 1] += s * right;
                }
            }
            done += n;
            at += n;
        }
        return;
    }
    uint32_t i = 0;
    while (i < frames)
    {
        if (position < 0.0)
        {
            // Before the instrument's offset: nothing to add yet.
            if (step <= 0.0)
                return;
            const double skip = std::min<double>(frames - i, std::max(1.0, std::ceil(-position / step)));
            i += static_cast<uint32_t>(skip);
            position += skip * step;
            continue;
        }
        if (position >= count)
        {
            if (!loop)
                return;
            position = std::fmod(position, static_cast<double>(count));
        }
        if (position < count - 1.0)
        {
            // A run of frames whose both neighbours lie inside the sample.
            double run = step > 0.0 ? std::ceil((count - 1.0 - position) / step) : static_cast<double>(frames - i);
            run = std::max(1.0, std::min<double>(run, frames - i));
            const uint32_t n = static_cast<uint32_t>(run);
            if (stereo)
                position = MixInterpolatedRun<true>(out, data, count, position, step, i, n, left, right, fadeLeft,
                                                    fadeLength);
            else
                position = MixInterpolatedRun<false>(out, data, count, position, step, i, n, left, right, fadeLeft,
                                                     fadeLength);
            i += n;
            continue;
        }
        // The last frame's neighbour: the first when looping, else silence.
        const uint32_t index = count - 1;
        const float t = static_cast<float>(position - index);
        const float gain = fadeLength > 0.0 ? static_cast<float>(std::max(0.0, fadeLeft - i) / fadeLength) : 1.0f;
        if (stereo)
        {
            const float l0 = data[2 * index], r0 = data[2 * index + 1];
            const float l1 = loop ? data[0] : 0.0f, r1 = loop ? data[1] : 0.0f;
            out[2 * i] += (l0 + (l1 - l0) * t) * left * gain;
            out[2 * i + 1] += (r0 + (r1 - r0) * t) * right * gain;
        }
        else
        {
            const float s0 = data[index], s1 = loop ? data[0] : 0.0f;
            const float s = (s0 + (s1 - s0) * t) * gain;
            out[2 * i] += s * left;
            out[2 * i + 1] += s * right;
        }
        ++i;
        position += step;
    }
}
} // namespace

void EventInstance::MixInto(float* stereo, uint32_t frames, const Attributes3D& listener)
{
    if (m_Paused || (m_Stage != Stage::Playing && m_Stage != Stage::Stopping) || frames == 0)
        return;
    const EventData& data = m_Description->Data();
    float gain = 1.0f;
    double pitch = 1.0;
    for (const auto& parameter : m_Parameters)
    {
        if (parameter->Data().target == kParameterTargetGain)
            gain *= parameter->Factor();
        else
            pitch *= parameter->Factor();
    }
    float left = 1.0f, right = 1.0f;
    if (m_Description->Is3D())
    {
        const MixVector offset = MixSub(m_Attributes.position, listener.position);
        const float distance = MixLength(offset);
        const float minimum = data.minDistance, maximum = data.maxDistance;
        if (distance > minimum)
            gain *= minimum / std::min(distance, maximum);
        // The listener's right is up × forward (+x for +y up, +z forward).
        MixVector rightAxis = MixCross(listener.up, listener.forward);
        const float axisLength = MixLength(rightAxis);
        float pan = 0.0f;
        if (distance > 0.0f && axisLength > 0.0f)
            pan = std::max(-1.0f, std::min(1.0f, MixDot(offset, rightAxis) / (distance * axisLength)));
        const float angle = (pan + 1.0f) * 0.78539816339744831f;
        left = std::cos(angle);
        right = std::sin(angle);
    }
    // Frames this block plays: up to the event's end when it has a length,
    // up to the fade-out's end when stopping.
    uint32_t playable = frames;
    bool ends = false;
    if (pitch <= 0.0)
        pitch = 0.0;
    if (data.length >= 0.0f)
    {
        // The length in whole output frames (0.1 s is 4,800 frames, not 4,800.00007).
        const double end = std::round(static_cast<double>(data.length) * kMixRate);
        const double left = end - m_Time;
        const double needed = pitch > 0.0 ? std::ceil(left / pitch) : static_cast<double>(frames) + 1.0;
        if (needed <= frames)
        {
            playable = static_cast<uint32_t>(std::max(0.0, needed));
            ends = true;
        }
    }
    if (m_Stage == Stage::Stopping)
    {
        const double needed = std::ceil(m_FadeLeft);
        if (needed <= playable)
        {
            playable = static_cast<uint32_t>(std::max(0.0, needed));
            ends = true;
        }
    }
    Bank* bank = m_Description->GetBank();
    if (gain > 0.0f)
        for (const InstrumentData& instrument : data.instruments)
        {
            const DecodedSample* sample = bank->Sample(instrument.sample);
            if (sample == nullptr)
                continue;
            const double ratio = static_cast<double>(sample->rate) / kMixRate;
            const double position = (m_Time - static_cast<double>(instrument.offset) * kMixRate) * ratio;
            const float g = gain * instrument.gain;
            MixInstrument(stereo, playable, *sample, position, pitch * ratio, instrument.loop, g * left, g * right,
                          m_Stage == Stage::Stopping ? m_FadeLeft : 0.0,
                          m_Stage == Stage::Stopping ? m_FadeLength : 0.0);
        }
    m_Time += pitch * playable;
    if (m_Stage == Stage::Stopping)
        m_FadeLeft -= playable;
    if (ends)
        m_Stage = Stage::Stopped;
}

Result System::update(double seconds)
{
    if (!(seconds >= 0.0) || !std::isfinite(seconds))
        return kResultErrInvalidParam;
    for (const auto& instance : m_Instances)
        instance->BeginUpdate();
    if (audiolowlevel::System* core = Core())
    {
        // A frame longer than a minute (a debugger stop) mixes its last minute.
        const double kLongestUpdate = 60.0;
        core->advanceTime(std::min(seconds, kLongestUpdate));
        core->update();
    }
    std::vector<std::unique_ptr<EventInstance>> kept;
    kept.reserve(m_Instances.size());
    for (auto& instance : m_Instances)
    {
        PlaybackState state = kPlaybackStopped;
        instance->getPlaybackState(&state);
        if (!(instance->Released() && state == kPlaybackStopped))
            kept.push_back(std::move(instance));
    }
    m_Instances = std::move(kept);
    return kResultOk;
}
} // namespace audiostudio
