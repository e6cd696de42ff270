#include "Platform/HeadlessApplication/HeadlessAudioOutput.h"

#include "Platform/AudioLowLevel/AudioLowLevel.h"
#include "Platform/AudioStudio/AudioStudio.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
void LogAudioStudioError(const std::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

// The unscaled time (since start-up, in double precision) the studio has
// been given, and all of it since Install.
double s_AudioStudioMixedUpTo = 0.0;
double s_AudioStudioSeconds = 0.0;
// The engine's own audio step, which the studio's runs first.
PlayerLoopStep s_EngineAudioUpdate = nullptr;

// The audio slot: the studio mixes the frame's unscaled time, taken from the
// unscaled time at the frame's start in double precision (the delta time's
// float would lose a frame in a few seconds).
void PlayerLoopAudioStudioUpdate()
{
    if (s_EngineAudioUpdate)
        s_EngineAudioUpdate();
    const TimeManager* time = GetTimeManager();
    if (time == nullptr)
        return;
    const double now = time->GetTimeSinceStartup();
    const double seconds = now > s_AudioStudioMixedUpTo ? now - s_AudioStudioMixedUpTo : 0.0;
    s_AudioStudioMixedUpTo = now;
    s_AudioStudioSeconds += seconds;
    audiostudio::System::Get().update(seconds);
}
} // namespace

HeadlessAudioOutput::HeadlessAudioOutput()
{
    audiostudio::System::Get().SetErrorReporter(&LogAudioStudioError);
}

HeadlessAudioOutput::~HeadlessAudioOutput()
{
    Uninstall();
    audiostudio::System::Get().SetErrorReporter(nullptr);
}

bool HeadlessAudioOutput::OpenWav(const std::string& path)
{
    std::string error;
    if (!m_Wav.Open(path, audiostudio::kMixRate, error))
    {
        const std::string message = "The file '" + path + "' of -wav cannot be written: " + error + ".";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return false;
    }
    m_Path = path;
    return true;
}

void HeadlessAudioOutput::Append(const float* frames, uint32_t count, int channels, int rate)
{
    if (rate != static_cast<int>(audiostudio::kMixRate) || channels < 1 || m_Written >= m_Limit)
        return;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, m_Limit - m_Written));
    if (channels == 2)
        m_Wav.Append(frames, n);
    else
    {
        std::vector<float> stereo(static_cast<size_t>(n) * 2u);
        for (uint32_t i = 0; i < n; ++i)
        {
            const float* frame = frames + static_cast<size_t>(i) * static_cast<size_t>(channels);
            stereo[2u * i] = frame[0];
            stereo[2u * i + 1u] = channels > 1 ? frame[1] : frame[0];
        }
        m_Wav.Append(stereo.data(), n);
    }
    m_Written += n;
}

void HeadlessAudioOutput::Install()
{
    m_Written = 0;
    m_Limit = UINT64_MAX;
    m_Finished = false;
    if (m_Wav.IsOpen())
        audiolowlevel::OutputDevice::Get().sink = [this](const float* frames, uint32_t count, int channels, int rate) {
            Append(frames, count, channels, rate);
        };
    s_AudioStudioMixedUpTo = 0.0;
    s_AudioStudioSeconds = 0.0;
    PlayerLoopStep& slot = GetPlayerLoopCallbacks().audioUpdate;
    if (slot != &PlayerLoopAudioStudioUpdate)
        s_EngineAudioUpdate = slot;
    slot = &PlayerLoopAudioStudioUpdate;
    m_Installed = true;
}

void HeadlessAudioOutput::Finish()
{
    if (!m_Installed || m_Finished)
        return;
    m_Finished = true;
    if (m_Wav.IsOpen())
    {
        // The run's time in whole frames (within a millionth of a frame, the
        // clock's rounding, a frame counts as whole: 0.02 s is 960 frames).
        const uint64_t due = static_cast<uint64_t>(std::floor(s_AudioStudioSeconds * audiostudio::kMixRate + 1e-6));
        m_Limit = due;
        audiolowlevel::OutputDevice& device = audiolowlevel::OutputDevice::Get();
        if (m_Written < due)
            device.MixUntil(device.FramesOut() + (due - m_Written));
        // No system sounds (audio disabled): the rest is silence.
        const std::vector<float> silence(2u * 1024u, 0.0f);
        while (m_Written < due)
        {
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(1024u, due - m_Written));
            m_Wav.Append(silence.data(), n);
            m_Written += n;
        }
        device.sink = nullptr;
    }
    audiostudio::System::Get().CloseCore();
}

void HeadlessAudioOutput::Uninstall()
{
    if (m_Installed)
    {
        Finish();
        if (GetPlayerLoopCallbacks().audioUpdate == &PlayerLoopAudioStudioUpdate)
            GetPlayerLoopCallbacks().audioUpdate = s_EngineAudioUpdate;
        s_EngineAudioUpdate = nullptr;
        audiolowlevel::OutputDevice::Get().sink = nullptr;
        m_Installed = false;
    }
    if (m_Wav.IsOpen() && !m_Wav.Close())
    {
        const std::string message = "The file '" + m_Path + "' of -wav could not be written whole.";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
    }
}
