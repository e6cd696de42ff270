#include "Platform/HeadlessApplication/HeadlessAudioOutput.h"

#include "Platform/AudioLowLevel/AudioLowLevel.h"
#include "Platform/AudioStudio/AudioStudio.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace
{
void LogAudioStudioError(const std::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

// The unscaled time (since start-up, in double precision) the studio has
// mixed up to.
double s_AudioStudioMixedUpTo = 0.0;
// The engine's own audio step, which the studio's runs first.
PlayerLoopStep s_EngineAudioUpdate = nullptr;
// The engine's mix (stereo frames) waiting to be summed into the studio's.
std::deque<float> s_EngineFrames;

void HeadlessEngineAudioSink(const float* frames, uint32_t count, int channels, int rate)
{
    if (rate != static_cast<int>(audiostudio::kMixRate) || channels < 1)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float* frame = frames + static_cast<size_t>(i) * static_cast<size_t>(channels);
        s_EngineFrames.push_back(frame[0]);
        s_EngineFrames.push_back(channels > 1 ? frame[1] : frame[0]);
    }
}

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

void HeadlessAudioOutput::Install()
{
    if (m_Wav.IsOpen())
    {
        // The engine's mix and the studio's reach one output: the engine's
        // blocks wait here until the studio has mixed the same time.
        s_EngineFrames.clear();
        audiolowlevel::OutputDevice::Get().sink = &HeadlessEngineAudioSink;
        audiostudio::System::Get().SetOutputSink([this](const float* stereo, uint32_t frames) {
            const size_t ready = std::min<size_t>(s_EngineFrames.size() / 2, frames);
            if (ready == 0)
            {
                m_Wav.Append(stereo, frames);
                return;
            }
            std::vector<float> summed(stereo, stereo + static_cast<size_t>(frames) * 2u);
            for (size_t i = 0; i < ready * 2u; ++i)
            {
                summed[i] += s_EngineFrames.front();
                s_EngineFrames.pop_front();
            }
            m_Wav.Append(summed.data(), frames);
        });
    }
    s_AudioStudioMixedUpTo = 0.0;
    PlayerLoopStep& slot = GetPlayerLoopCallbacks().audioUpdate;
    if (slot != &PlayerLoopAudioStudioUpdate)
        s_EngineAudioUpdate = slot;
    slot = &PlayerLoopAudioStudioUpdate;
    m_Installed = true;
}

void HeadlessAudioOutput::Uninstall()
{
    if (m_Installed)
    {
        if (GetPlayerLoopCallbacks().audioUpdate == &PlayerLoopAudioStudioUpdate)
            GetPlayerLoopCallbacks().audioUpdate = s_EngineAudioUpdate;
        s_EngineAudioUpdate = nullptr;
        audiostudio::System::Get().SetOutputSink(nullptr);
        audiolowlevel::OutputDevice::Get().sink = nullptr;
        s_EngineFrames.clear();
        m_Installed = false;
    }
    if (m_Wav.IsOpen() && !m_Wav.Close())
    {
        const std::string message = "The file '" + m_Path + "' of -wav could not be written whole.";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
    }
}
