// SpaceShooter.CloudPendingRequests: the cloud requests awaiting an answer,
// by record name, each with its callback and deadline. A reply resolves and
// forgets its entry; a deadline that passes unanswered resolves it with the
// time-out code 6. A name is pending at most once.
//
// Tick removes every expired entry before it calls any of them back (in the
// dictionary's order), so a callback may send the same request again.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Save/PendingRequest.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

namespace SpaceShooter
{
using PendingRequestTable = vo::Dictionary<vo::Vo2ZozString*, PendingRequest_v>;
using PendingRequestNames = vo::List<vo::Vo2ZozString*>;

VO_MANAGED_CLASS(CloudPendingRequests, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, PendingRequestTable*, pending, PendingRequestTable::New()),
    // Scratch: the names that timed out in the current tick.
    FIELD(Public, PendingRequestNames*, expired, PendingRequestNames::New()),
    STATIC_FIELD(Public, int32_t, kTimeoutCode, 6),
    // deadline = unscaled time + timeout, saturating (an infinite timeout
    // never fires). A name already pending raises ArgumentException and
    // keeps the first entry.
    METHOD(Public, void, Add, (vo::Vo2ZozString * name, CloudSaveCallback_o* callback, float timeout)),
    METHOD(Public, bool, Remove, (vo::Vo2ZozString * name)),
    // When name is pending: removes it, then calls its callback. False and
    // nothing for a name not pending (a late reply after a time-out).
    METHOD(Public, bool, Resolve, (int32_t code, vo::Vo2ZozString* name, vo::Vo2ZozString* payload)),
    // Once a frame: answers every entry whose deadline has come with code 6.
    METHOD(Public, void, Tick, ()),
    METHOD(Public | SpecialName, int32_t, get_Count, ()),
    STATIC_METHOD(Public, float, SaturatingAdd, (float a, float b)),
    STATIC_METHOD(Public, bool, IsExpired, (float deadline)));
} // namespace SpaceShooter
