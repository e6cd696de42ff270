#include "Platform/HeadlessApplication/HeadlessAudioOutput.h"

#include "Platform/AudioStudio/AudioStudio.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/Log.h"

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
        audiostudio::System::Get().SetOutputSink([this](const float* stereo, uint32_t frames) { m_Wav.Append(stereo, frames); });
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
        m_Installed = false;
    }
    if (m_Wav.IsOpen() && !m_Wav.Close())
    {
        const std::string message = "The file '" + m_Path + "' of -wav could not be written whole.";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
    }
}
