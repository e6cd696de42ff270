// The player's sound: the audio studio's update in the player loop's audio
// slot, mixing each frame's unscaled time, its errors in the engine's log,
// and the run's master output written as a 16-bit stereo WAV file ("-wav").
#pragma once

#include "Platform/AudioStudio/BankFile.h"

#include <string>

class HeadlessAudioOutput
{
public:
    // The studio's errors go to the engine's log while it lives.
    HeadlessAudioOutput();
    ~HeadlessAudioOutput();
    HeadlessAudioOutput(const HeadlessAudioOutput&) = delete;
    HeadlessAudioOutput& operator=(const HeadlessAudioOutput&) = delete;

    // Makes the WAV file at path (absolute), which receives the mix from
    // Install on; false, with an error naming the file, when it cannot be
    // written.
    bool OpenWav(const std::string& path);
    // The update in the audio slot and the mix to the WAV file when one is
    // open. Main thread, after the engine
    // has set its default slots.
    void Install();
    // The slot cleared, and the WAV file completed: an error is logged when
    // its last writes failed.
    void Uninstall();

private:
    audiostudio::WavWriter m_Wav;
    std::string m_Path;
    bool m_Installed = false;
};
