/*
 * Links a clip to the sounds made for it through a shared block that is created on demand, cleared
 * at cleanup and released in the destructor, and registers the class with the engine.
 */
#include "Modules/Audio/Public/SampleClip.h"

#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(SampleClip)

SampleClip::SampleClip(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

SampleClip::~SampleClip()
{
    if (m_WeakBlock)
    {
        // Other holders can keep the block alive after this release, so the pointer is cleared
        // first.
        m_WeakBlock->object = nullptr;
        m_WeakBlock->Release();
    }
}

void SampleClip::CleanupBeforeDestroy()
{
    // The sound manager drops its note of the clip while the clip is still whole.
    if (SoundManager* sounds = GetSoundManager())
        sounds->ForgetModifiedClip(this);
    if (m_WeakBlock)
        m_WeakBlock->object = nullptr;
    Super::CleanupBeforeDestroy();
}

SampleClipWeakBlock* SampleClip::GetWeakBlock()
{
    if (m_WeakBlock == nullptr)
        m_WeakBlock = NewSharedObject<SampleClipWeakBlock>(kMemAudio, this);
    return m_WeakBlock;
}

void SampleClip::InitializeClass()
{
}

void SampleClip::CleanupClass()
{
}

void RegisterClass_SampleClip()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<SampleClip>(271, "SampleClip", "");
    desc.initializeClass = &SampleClip::InitializeClass;
    desc.cleanupClass = &SampleClip::CleanupClass;
    RegisterEngineClass(desc);
}
