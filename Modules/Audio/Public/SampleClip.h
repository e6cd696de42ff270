// SampleClip (ClassID 271): the base of the audio clips. Sounds made for a
// clip keep a counted reference to its weak block, whose object pointer is
// cleared when the clip goes.
#pragma once

#include "Runtime/Allocator/WeakPtrSharedData.h"
#include "Runtime/BaseClasses/NamedObject.h"

class SampleClip;

// The clip's weak block: object is null once the clip is destroyed.
class SampleClipWeakBlock : public WeakPtrSharedData
{
public:
    SampleClipWeakBlock(MemLabel label, SampleClip* clip) : WeakPtrSharedData(label), object(clip) {}
    SampleClip* object;
};

class SampleClip : public NamedObject
{
    DOROD_DECLARE_OBJECT(SampleClip, NamedObject)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    SampleClip(MemLabel label, ObjectCreationMode mode);
    ~SampleClip() override;
    // Sounds made for the clip see it as gone from here on.
    void CleanupBeforeDestroy() override;

    // The clip's weak block, made on first use (the clip holds one
    // reference). Main thread.
    SampleClipWeakBlock* GetWeakBlock();

    // What the sound manager reads of a clip: its compression format (7
    // sets loop points on its sound), length in seconds and frequency.
    virtual int GetSoundCompressionFormat() const { return -1; }
    virtual float GetSoundLengthSeconds() const { return 0.0f; }
    virtual int GetSoundFrequency() const { return 0; }
    // A channel of a stream made for this clip ended: a clip that still holds
    // that very sound (the sound instance given) lets go of it, so that the
    // next play opens a fresh stream.
    virtual void OnStreamChannelEnded(const void* soundInstance) { (void)soundInstance; }
    // What leaving play mode does with a clip modified while playing: one
    // that preloads is read again from its file, another unloads its data.
    virtual bool GetPreloadsAudioData() const { return false; }
    virtual bool ReloadFromDisk() { return false; }
    virtual bool UnloadAudioData() { return false; }

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

private:
    SampleClipWeakBlock* m_WeakBlock = nullptr;
};
