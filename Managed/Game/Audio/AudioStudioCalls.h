// SpaceShooter.AudioStudioCalls: the managed wrapper's calls into the audio
// middleware's studio interface (Platform/AudioStudio) that the game makes:
// the loaded banks, a bank's buses, a bus's channel group, a group's effects
// with their names (a 32-character buffer) and validity, an effect's data
// parameter set from bytes, and listener 0's 3D position. Handles are
// native addresses, 0 for none; a handle the system does not know answers
// 0, false or null, and its call does nothing.
//
// SetEffectData logs the bytes in hexadecimal through the engine's log
// when they differ from the effect's last data at that index.
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using AudioByteArray = vo::Array<uint8_t>;

VO_MANAGED_CLASS(AudioStudioCalls, vo::Object_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    STATIC_METHOD(Public, int32_t, GetBankCount, ()),
    STATIC_METHOD(Public, intptr_t, GetBank, (int32_t index)),
    STATIC_METHOD(Public, int32_t, GetBusCount, (intptr_t bank)),
    STATIC_METHOD(Public, intptr_t, GetBus, (intptr_t bank, int32_t index)),
    STATIC_METHOD(Public, intptr_t, GetChannelGroup, (intptr_t bus)),
    STATIC_METHOD(Public, int32_t, GetEffectCount, (intptr_t group)),
    STATIC_METHOD(Public, intptr_t, GetEffect, (intptr_t group, int32_t index)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, GetEffectName, (intptr_t effect)),
    STATIC_METHOD(Public, bool, IsEffectValid, (intptr_t effect)),
    STATIC_METHOD(Public, bool, SetEffectData, (intptr_t effect, int32_t index, AudioByteArray* bytes)),
    STATIC_METHOD(Public, DorodEngine::Vector3_v, GetListenerPosition, (int32_t listener)));
} // namespace SpaceShooter
