// AudioSource (ClassID 82): its registration and its place in the class tree;
// its data and behaviour live with its subsystem.
#pragma once

#include "Modules/Audio/Public/AudioBehaviour.h"

class AudioSource : public AudioBehaviour
{
    DOROD_DECLARE_OBJECT(AudioSource, AudioBehaviour)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AudioSource(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    void AddToManager() override;
    void RemoveFromManager() override;
};
