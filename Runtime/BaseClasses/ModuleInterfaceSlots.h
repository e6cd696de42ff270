// One global slot per optional engine module interface. A module's start-up
// callback stores its module object here and its clean-up stores null; every
// user reads the slot when it needs the module and treats null as "module
// absent". Nobody keeps the pointer across a module's clean-up.
//
// Written on the main thread during start-up and shutdown only, read from the
// main thread afterwards; no locking. The slots do not own the objects: the
// module that stores one frees it.
#pragma once

class IAudio;
class ICaptureScreenshot;
class IEnlighten;
class IIMGUI;
class IParticleSystem;
class IPhysics;
class IPhysics2D;
class IRaycast;
namespace TextRendering
{
class ITextRendering;
}

// Each getter answers the slot (null until its module starts and after its
// clean-up); each setter stores the pointer it is given (null clears).
IAudio* GetAudioModule();
void SetAudioModule(IAudio* module);
ICaptureScreenshot* GetCaptureScreenshot();
void SetCaptureScreenshot(ICaptureScreenshot* module);
IEnlighten* GetEnlightenRuntimeManager();
void SetEnlightenRuntimeManager(IEnlighten* module);
IIMGUI* GetIMGUIModule();
void SetIMGUIModule(IIMGUI* module);
IParticleSystem* GetParticleSystemModule();
void SetParticleSystemModule(IParticleSystem* module);
IPhysics* GetPhysicsModule();
void SetPhysicsModule(IPhysics* module);
IPhysics2D* GetPhysicsManager2D();
void SetPhysicsManager2D(IPhysics2D* module);
IRaycast* GetRaycastInterface();
void SetRaycastInterface(IRaycast* module);
TextRendering::ITextRendering* GetTextRenderingModule();
void SetTextRenderingModule(TextRendering::ITextRendering* module);
