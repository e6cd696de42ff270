/*
 * Holds nine file-local pointers, each reached only through its own getter and setter pair, so
 * code outside cannot take a slot's address or change it unnoticed. The interfaces are only
 * forward-declared here, which is enough to pass pointers along but not to call through them or
 * delete them.
 */
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"

namespace
{
// Null is a constant initializer, so these slots are set before any dynamic initializer in the
// program runs; a getter called that early answers null.
IAudio* s_AudioModule = nullptr;
ICaptureScreenshot* s_CaptureScreenshot = nullptr;
IEnlighten* s_EnlightenRuntimeManager = nullptr;
IIMGUI* s_IMGUIModule = nullptr;
IParticleSystem* s_ParticleSystemModule = nullptr;
IPhysics* s_PhysicsModule = nullptr;
IPhysics2D* s_PhysicsManager2D = nullptr;
IRaycast* s_RaycastInterface = nullptr;
TextRendering::ITextRendering* s_TextRenderingModule = nullptr;
}

IAudio* GetAudioModule()
{
    return s_AudioModule;
}

void SetAudioModule(IAudio* module)
{
    // Overwrites without looking at the old value: storing a second module simply drops the first
    // pointer, and nothing is released.
    s_AudioModule = module;
}

ICaptureScreenshot* GetCaptureScreenshot()
{
    return s_CaptureScreenshot;
}

void SetCaptureScreenshot(ICaptureScreenshot* module)
{
    s_CaptureScreenshot = module;
}

IEnlighten* GetEnlightenRuntimeManager()
{
    return s_EnlightenRuntimeManager;
}

void SetEnlightenRuntimeManager(IEnlighten* module)
{
    s_EnlightenRuntimeManager = module;
}

IIMGUI* GetIMGUIModule()
{
    return s_IMGUIModule;
}

void SetIMGUIModule(IIMGUI* module)
{
    s_IMGUIModule = module;
}

IParticleSystem* GetParticleSystemModule()
{
    return s_ParticleSystemModule;
}

void SetParticleSystemModule(IParticleSystem* module)
{
    s_ParticleSystemModule = module;
}

IPhysics* GetPhysicsModule()
{
    return s_PhysicsModule;
}

void SetPhysicsModule(IPhysics* module)
{
    s_PhysicsModule = module;
}

IPhysics2D* GetPhysicsManager2D()
{
    return s_PhysicsManager2D;
}

void SetPhysicsManager2D(IPhysics2D* module)
{
    s_PhysicsManager2D = module;
}

IRaycast* GetRaycastInterface()
{
    return s_RaycastInterface;
}

void SetRaycastInterface(IRaycast* module)
{
    s_RaycastInterface = module;
}

TextRendering::ITextRendering* GetTextRenderingModule()
{
    return s_TextRenderingModule;
}

void SetTextRenderingModule(TextRendering::ITextRendering* module)
{
    s_TextRenderingModule = module;
}
