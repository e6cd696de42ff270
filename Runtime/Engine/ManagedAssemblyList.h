// The one list of the managed assemblies compiled into the player.
// X(fileName, registration) names an assembly by the file name the game's
// data uses and the function that registers its classes and answers its
// image. RegisterManagedAssemblies enters them in this order: the engine's
// API first, then the sample game's scripts.
#pragma once

#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"
#include "Managed/DorodEngine/AudioModule/AudioModule.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DorodConnectModule/DorodConnectModule.h"
#include "Managed/DorodEngine/DorodWebRequestAudioModule/DorodWebRequestAudioModule.h"
#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequestModule.h"
#include "Managed/DorodEngine/EngineAssembly.h"
#include "Managed/DorodEngine/GameCenterModule/GameCenterModule.h"
#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Managed/DorodEngine/ImageConversionModule/ImageConversionModule.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/DorodEngine/PhysicsModule/PhysicsModule.h"
#include "Managed/DorodEngine/ParticleSystemModule/ParticleSystemModule.h"
#include "Managed/DorodEngine/ParticlesLegacyModule/ParticlesLegacyModule.h"
#include "Managed/DorodEngine/ScreenCaptureModule/ScreenCaptureModule.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/DorodEngine/TilemapModule/TilemapModule.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/UIModule.h"

// Gives one table of pairs that a caller expands with its own two-argument macro X, so the same
// rows can serve registration and any other per-assembly use. Nothing is defined or run until that
// expansion. The rows carry no separator, so X must supply the semicolon or comma it needs. Names
// are written with their namespaces, so the list can be expanded at global scope, and the second
// argument already includes the address-of sign. A new row needs the header that declares both its
// names included above, and a backslash on each row but the last; a line comment inside the list
// would swallow the rows after it.
#define DOROD_MANAGED_ASSEMBLY_LIST(X)                                        \
    X(DorodEngine::kEngineAssembly, &DorodEngine::RegisterEngineAssembly)     \
    X(DorodEngine::kCoreModuleAssembly, &DorodEngine::RegisterCoreModuleClasses) \
    X(DorodEngine::kImageConversionModuleAssembly, &DorodEngine::RegisterImageConversionModuleClasses) \
    X(DorodEngine::kScreenCaptureModuleAssembly, &DorodEngine::RegisterScreenCaptureModuleClasses) \
    X(DorodEngine::kDorodConnectModuleAssembly, &DorodEngine::RegisterDorodConnectModuleClasses) \
    X(DorodEngine::kTextRenderingModuleAssembly, &DorodEngine::RegisterTextRenderingModuleClasses) \
    X(DorodEngine::kPhysics2DModuleAssembly, &DorodEngine::RegisterPhysics2DModuleClasses) \
    X(DorodEngine::kPhysicsModuleAssembly, &DorodEngine::RegisterPhysicsModuleClasses) \
    X(DorodEngine::kIMGUIModuleAssembly, &DorodEngine::RegisterIMGUIModuleClasses) \
    X(DorodEngine::kTilemapModuleAssembly, &DorodEngine::RegisterTilemapModuleClasses) \
    X(DorodEngine::kDorodWebRequestModuleAssembly, &DorodEngine::RegisterDorodWebRequestModuleClasses) \
    X(DorodEngine::kAnimationModuleAssembly, &DorodEngine::RegisterAnimationModuleClasses) \
    X(DorodEngine::kAudioModuleAssembly, &DorodEngine::RegisterAudioModuleClasses) \
    X(DorodEngine::kDorodWebRequestAudioModuleAssembly, &DorodEngine::RegisterDorodWebRequestAudioModuleClasses) \
    X(DorodEngine::kParticleSystemModuleAssembly, &DorodEngine::RegisterParticleSystemModuleClasses) \
    X(DorodEngine::kParticlesLegacyModuleAssembly, &DorodEngine::RegisterParticlesLegacyModuleClasses) \
    X(DorodEngine::kGameCenterModuleAssembly, &DorodEngine::RegisterGameCenterModuleClasses) \
    X(SkeletalAnimation::kSkeletalAnimationAssembly, &SkeletalAnimation::RegisterSkeletalAnimationClasses) \
    X(DorodEngine::kUIModuleAssembly, &DorodEngine::RegisterUIModuleClasses)          \
    X(ImageEffects::kImageEffectsAssembly, &ImageEffects::RegisterImageEffectsClasses)  \
    X(DorodEngine::UI::kUIAssembly, &DorodEngine::UI::RegisterUIClasses)              \
    X(SpaceShooter::kGameAssembly, &SpaceShooter::RegisterGameAssembly)
