// SpaceShooter.StudioBankLoader: the audio studio's bank loader, a component
// of the audio prefab that GameAudio's set-up runs (Load): each listed bank
// is loaded by name from the Data folder's Raw folder
// (Application.streamingAssetsPath), its sample data too when
// preloadSampleData is set; a bank that fails is logged with its name and
// the next one loaded; at the end the sample loading is flushed. A name
// that is not a plain file name (a "/", a "\" or "..") is refused and
// logged, so that a bank list cannot reach outside the folder.
//
// SpaceShooter.StudioListener: the component GameAudio's set-up adds to its
// own object: it places the studio's listener 0 at its transform (position,
// forward and up) after every frame's updates.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(StudioBankLoader, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Array<vo::Vo2ZozString*>*, banks),
    FIELD(Public, bool, preloadSampleData, true),
    METHOD(Public, void, Load, ()),
    // The bank file's path for a bank name; null (logged) for a name that
    // is not a plain file name.
    STATIC_METHOD(Public, vo::Vo2ZozString*, BankPath, (vo::Vo2ZozString * name)));

VO_MANAGED_CLASS(StudioListener, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Private, void, LateUpdate, ()));
} // namespace SpaceShooter
