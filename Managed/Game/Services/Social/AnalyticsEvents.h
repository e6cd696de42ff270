// SpaceShooter.AnalyticsEvents: game situations as app events of the social
// SDK. Each event method builds its parameter dictionaries (one per event)
// with the builders below, bucketing counts and durations into coarse
// labels, and sends them through LogEvent, which drops events while a HUD
// notice is pending and otherwise sends them once the SDK is initialised
// (also when there is no HUD). The texts are the one table in the source.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/SocialResult.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using AnalyticsParameters = SocialDictionary;
using AnalyticsThresholds = vo::Array<int32_t>;

VO_MANAGED_CLASS(AnalyticsEvents, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    // The ten events (the social service's slots 8 to 17). Spans in ticks.
    METHOD(Public, void, LogPlayEnd,
           (bool f, int32_t count, int32_t players, int32_t x, int32_t y, int32_t n, int32_t kind)),
    METHOD(Public, void, LogPlayEndExtended,
           (bool f, int32_t count, int32_t a, int32_t b, int32_t kind, int32_t m, int32_t tier, int32_t k3,
            int32_t k4)),
    METHOD(Public, void, LogUnitEvent, (int32_t players, int32_t a, int32_t b, int32_t kind, vo::Vo2ZozObject* v)),
    METHOD(Public, void, LogNewBestStage, (int32_t stage, int32_t kind, int64_t span, int32_t count)),
    METHOD(Public, void, LogStageResult, (int32_t a, int32_t b, bool f, int32_t seconds, bool multi)),
    METHOD(Public, void, LogCountEvent, (int32_t n)),
    METHOD(Public, void, LogNamedEvent, (vo::Vo2ZozObject * t)),
    METHOD(Public, void, LogCountersEvent, (int32_t a, int32_t b)),
    METHOD(Public, void, LogPickEvent, (int32_t index, bool multi)),
    METHOD(Public, void, LogConfigEvent, (vo::Vo2ZozObject * v)),
    // value is never set by the game (null).
    STATIC_METHOD(Public, void, LogEvent, (vo::Vo2ZozString * name, vo::Vo2ZozObject* value, AnalyticsParameters* parameters)),
    // The parameter builders: each stores under its key, replacing.
    STATIC_METHOD(Public, void, AddFlag, (AnalyticsParameters * p, bool b)),
    STATIC_METHOD(Public, void, AddMode, (AnalyticsParameters * p, int32_t players, int32_t x, int32_t y)),
    STATIC_METHOD(Public, void, AddNumber, (AnalyticsParameters * p, int32_t n)),
    STATIC_METHOD(Public, void, AddKindName, (AnalyticsParameters * p, int32_t k)),
    STATIC_METHOD(Public, void, AddPair, (AnalyticsParameters * p, int32_t a, int32_t b)),
    STATIC_METHOD(Public, void, AddPairB, (AnalyticsParameters * p, int32_t a, int32_t b)),
    STATIC_METHOD(Public, void, AddBucket15, (AnalyticsParameters * p, int32_t n)),
    STATIC_METHOD(Public, void, AddBucket10, (AnalyticsParameters * p, int32_t n)),
    STATIC_METHOD(Public, void, AddTier, (AnalyticsParameters * p, int32_t n)),
    STATIC_METHOD(Public, void, AddValue, (AnalyticsParameters * p, vo::Vo2ZozObject* v)),
    STATIC_METHOD(Public, void, AddBucket17, (AnalyticsParameters * p, int32_t n)),
    STATIC_METHOD(Public, void, AddElapsed, (AnalyticsParameters * p, int64_t span)),
    STATIC_METHOD(Public, void, AddKind3, (AnalyticsParameters * p, int32_t k)),
    STATIC_METHOD(Public, void, AddKind4, (AnalyticsParameters * p, int32_t k)),
    // The label of n among ascending thresholds: up to the first, one of
    // the ranges between two, or above the last.
    STATIC_METHOD(Public, vo::Vo2ZozString*, BucketLabel, (int32_t n, AnalyticsThresholds* table)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, ElapsedLabel, (int64_t span)),
    // The three threshold tables, made for each use.
    STATIC_METHOD(Public, AnalyticsThresholds*, Table15, ()),
    STATIC_METHOD(Public, AnalyticsThresholds*, Table10, ()),
    STATIC_METHOD(Public, AnalyticsThresholds*, Table17, ()));
} // namespace SpaceShooter
