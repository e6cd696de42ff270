// The owner of every sound the engine plays: sounds are shared per resource,
// sub-sound and mode, finished loading frame by frame, and released once
// nobody references them. Lives from the end of a successful audio start to
// the audio shutdown (GetSoundManager). Main thread.
#pragma once

class SoundManager
{
public:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The per-frame step, run by the audio module after the audio manager.
    void Update();
};

// The audio manager's sound manager; null when audio is disabled or did not
// start.
SoundManager* GetSoundManager();
