// SpaceShooter.AudioRoomZones: the zones that hold the listener, in order of
// entry, and the room record they send to the mixer's room effect (found by
// effectName over every bank's buses' channel groups, cached once found).
//
// - Update(zone, inside): the zone added (once) or removed, then the record
//   sent: one zero byte without zones, else the 80 bytes of the zone
//   entered last (to the effect found by name, cached while it stays
//   valid), little-endian:
//     0 position xyz, 12 rotation xyzw, 28 dimensions xyz (lossy scale x
//     size), 40 surface1..4, 56 surface6 then surface5, 64 scalar1,
//     68 10^(gainDb x 0.05), 72 scalar4 then scalar3.
//   Position and rotation are in the mirrored frame C = M T M (M the z
//   flip, T the zone's unscaled placement): C's fourth column, and
//   LookRotation(C's third column, C's second column). Zones destroyed on
//   the way are skipped and dropped.
// - IsListenerInside(zone): listener 0 in the zone's own axes within the box.
// - No effect of that name: an error logged at each search, nothing sent;
//   the zones are still kept.
#pragma once

#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Audio/AudioStudioCalls.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/AudioRoomZone.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using AudioRoomZoneList = vo::List<AudioRoomZone_o*>;

VO_MANAGED_CLASS(AudioRoomZones, vo::Object_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    STATIC_FIELD(Public, vo::Vo2ZozString*, effectName),
    STATIC_FIELD(Public, int32_t, recordSize),
    STATIC_FIELD(Public, int32_t, parameterIndex),
    STATIC_FIELD(Public, DorodEngine::Vector3_v, listener),
    STATIC_FIELD(Public, AudioRoomZoneList*, zones),
    STATIC_FIELD(Public, intptr_t, effect),
    STATIC_FIELD(Private, AudioByteArray*, zoneRecord),
    STATIC_FIELD(Private, AudioByteArray*, emptyRecord),
    STATIC_METHOD(Public, void, Update, (AudioRoomZone_o * zone, bool inside)),
    STATIC_METHOD(Public, bool, IsListenerInside, (AudioRoomZone_o * zone)),
    STATIC_METHOD(Public, intptr_t, FindEffect, ()),
    STATIC_METHOD(Public, intptr_t, GetEffect, ()),
    STATIC_METHOD(Public, float, DecibelsToFactor, (float x)),
    // The record of a zone (80 bytes).
    STATIC_METHOD(Public, AudioByteArray*, BuildRecord, (AudioRoomZone_o * zone)),
    STATIC_METHOD(Private, void, FillRecord, (AudioRoomZone_o * zone, AudioByteArray* record)),
    STATIC_METHOD(Private, AudioRoomZoneList*, Zones, ()),
    // Back to the start: no zones, no effect (for tests and scene loads).
    STATIC_METHOD(Public, void, Reset, ()));
} // namespace SpaceShooter
