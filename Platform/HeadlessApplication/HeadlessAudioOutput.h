// The player's sound: the audio studio's update in the player loop's audio
// slot (after the engine's own audio step), mixing each frame's unscaled
// time, its errors in the engine's log, and the output device's sound (the
// engine's systems and the studio's, summed) written as a 16-bit stereo WAV
// file ("-wav") of exactly the run's time.
#pragma once

#include "Platform/AudioStudio/BankFile.h"

#include <cstdint>
#include <string>

class HeadlessAudioOutput
{
public:
    // The studio's errors go to the engine's log while it lives.
    HeadlessAudioOutput();
    ~HeadlessAudioOutput();
    HeadlessAudioOutput(const HeadlessAudioOutput&) = delete;
    HeadlessAudioOutput& operator=(const HeadlessAudioOutput&) = delete;

    // Makes the WAV file at path (absolute), which receives the output
    // device's sound from Install on; false, with an error naming the file,
    // when it cannot be written.
    bool OpenWav(const std::string& path);
    // The update in the audio slot and the device's sound to the WAV file
    // when one is open. Main thread, after the engine has set its default
    // slots.
    void Install();
    // Before the engine shuts down: the WAV file gets the rest of the
    // run's time (the systems mix the blocks they owe; frames past the
    // time are left out), and the studio's core closes.
    void Finish();
    // The slot cleared, and the WAV file completed: an error is logged when
    // its last writes failed.
    void Uninstall();

    // The device's frames (any rate but the file's is left out) to the file,
    // up to the limit.
    void Append(const float* frames, uint32_t count, int channels, int rate);

private:
    audiostudio::WavWriter m_Wav;
    std::string m_Path;
    bool m_Installed = false;
    bool m_Finished = false;
    uint64_t m_Written = 0;
    uint64_t m_Limit = UINT64_MAX;
};
