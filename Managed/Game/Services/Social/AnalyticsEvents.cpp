/*
 * Turns game situations into named app events with parameter dictionaries. An event method makes a
 * fresh dictionary, fills it through the Add builders and hands it to LogEvent, which wraps it in
 * an AnalyticsSend and leaves the sending to SocialStep_o::RunWhenSdkReady. Counts and seconds
 * become labels through BucketLabel and one of three threshold tables, time spans through
 * ElapsedLabel. Zero-based indexes are sent one-based. Nothing is kept between calls: the shared
 * data are the constant texts and thresholds.
 */
#include "Managed/Game/Services/Social/AnalyticsEvents.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/Social/AnalyticsSend.h"
#include "Managed/Game/Services/Social/SocialStep.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <initializer_list>

namespace SpaceShooter
{
namespace
{
// Every text of the app events: names, keys, value texts, patterns and the
// threshold tables.
struct AnalyticsTextTable
{
    // Event names.
    const char* playEndFlagged = "play_end_flagged";      // N1
    const char* playEndFirst = "play_end_first";          // N2
    const char* playEnd = "play_end";                     // N3
    const char* levelEndFlagged = "level_end_flagged";    // N4
    const char* levelEndFirst = "level_end_first";        // N5
    const char* levelEnd = "level_end";                   // N6
    const char* unitSolo = "unit_solo";                   // N7
    const char* unitMulti = "unit_multi";                 // N8
    const char* reviewPrompt = "review_prompt";           // N9
    const char* hudCounters = "hud_counters";             // N10
    const char* touchPick = "touch_pick";                 // N11
    const char* configuration = "configuration";          // N12
    // Keys.
    const char* flagKey = "flag";                         // K1
    const char* modeKey = "mode";                         // K2
    const char* slotKey = "slot";                         // K3
    const char* secondSlotKey = "second_slot";            // K4
    const char* numberKey = "number";                     // K5
    const char* kindKey = "kind";                         // K6
    const char* pairKey = "pair";                         // K7
    const char* pairBKey = "pair_b";                      // K8
    const char* countKey = "count";                       // K9
    const char* amountKey = "amount";                     // K10
    const char* tierKey = "tier";                         // K11
    const char* valueKey = "value";                       // K12
    const char* secondsKey = "seconds";                   // K13
    const char* elapsedKey = "elapsed";                   // K14
    const char* kind3Key = "grade";                       // K15
    const char* kind4Key = "side";                        // K16
    const char* promptsKey = "prompts";                   // K17
    const char* platformKey = "platform";                 // K18
    // Value texts.
    const char* yes = "yes";                              // T1
    const char* no = "no";                                // T2
    const char* single = "single";                        // M1 (also a key)
    const char* multi = "multi";                          // M2 (also a key)
    const char* tierNone = "none";                        // R1
    const char* tierOne = "one";                          // R2
    const char* tierMany = "many";                        // R3
    // AddKind3 indexes this directly after checking for 0 to 2, and AddKind4 does the same below
    // with 0 to 3, so sizes and checks must change together.
    const char* kind3[3] = {"low", "mid", "high"};        // S0..S2
    const char* kind4[4] = {"north", "east", "south", "west"}; // U0..U3
    const char* manyPrompts = "4+";                       // G4
    const char* emptyTable = "none";                      // E0
    // The position is the kind's number; AddKindName's bound of 4 must follow this list's length.
    const char* kindNames[4] = {"Classic", "Arcade", "Survival", "Boss"};
    // Patterns.
    const char* plain = "{0}";                            // F0
    const char* slot = "P{0}";                            // F1
    const char* number = "#{0}";                          // F2
    const char* pair = "{0}-{1}";                         // F3
    const char* bestStage = "stage_{0}_best";             // F4
    const char* named = "tap_{0}";                        // F5
    const char* slots = "P{0}+P{1}";                      // F6
    const char* wonMulti = "stage_{0}_{1}_won_multi";     // P1
    const char* won = "stage_{0}_{1}_won";                // P2
    const char* lostMulti = "stage_{0}_{1}_lost_multi";   // P3
    const char* lost = "stage_{0}_{1}_lost";              // P4
    const char* bucketOne = "{0}";                        // B1
    const char* bucketRange = "{0}-{1}";                  // B2
    const char* bucketOpen = "{0}+";                      // B3
    // Picked by position in ElapsedLabel, whose hour limits 0, 3, 7, 11 and 17 must stay in step
    // with these texts.
    const char* hours[6] = {"<1h", "1-3h", "4-7h", "8-11h", "12-17h", "18-23h"}; // H0..H5
    const char* days = "{0}-{1}d";                        // D1
    const char* weeks = "{0}-{1}w";                       // D2
    const char* months = "{0}-{1}mo";                     // D3
    const char* year = "1y+";                             // D4
};
constexpr AnalyticsTextTable kAnalyticsTexts{};

// Each threshold is the inclusive upper end of a bucket, and BucketLabel needs them ascending.
// Here the labels run 1, 2, 3, 4, 5, 6, 7-8, 9-10 and so on up to 76-100 and 101+.
constexpr int32_t kThresholds15[15] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 30, 50, 75, 100};
// Starting at 0 gives zero and negative amounts the label 0; 4 and 5 share the label 4-5.
constexpr int32_t kThresholds10[10] = {0, 1, 2, 3, 5, 10, 20, 50, 100, 200};
// Everything up to 10 seconds is labelled 10, and 95 falls into 91-120.
constexpr int32_t kThresholds17[17] = {10, 20, 30, 45, 60, 90, 120, 180, 240, 300, 420, 600, 900, 1200, 1800, 2700, 3600};

vo::Vo2ZozString* AnalyticsText(const char* text)
{
    return vo::StringNew(text);
}

// A null dictionary is caught by the null check before anything is stored.
void AnalyticsPut(AnalyticsParameters* p, const char* key, vo::Vo2ZozObject* value)
{
    vo::NullCheck(p)->Set(AnalyticsText(key), value);
}

// n + 1 in 64 bits (Int32.MaxValue + 1 does not wrap).
int64_t AnalyticsOneBased(int32_t n)
{
    return static_cast<int64_t>(n) + 1;
}

// N is deduced from the constant array, so the managed array cannot differ in length. The values
// are copied into a new array, so a caller that changes its table leaves the constants alone.
template <size_t N> AnalyticsThresholds* AnalyticsTable(const int32_t (&values)[N])
{
    AnalyticsThresholds* table = AnalyticsThresholds::New(static_cast<intptr_t>(N));
    for (size_t i = 0; i < N; ++i)
        table->Data()[i] = values[i];
    return table;
}

AnalyticsParameters* NewAnalyticsParameters()
{
    return AnalyticsParameters::New();
}
} // namespace

// Whether to drop the event is decided now, not when it is sent: an event logged during a pending
// notice is lost, while one already waiting for the SDK is not affected by a later notice.
void AnalyticsEvents_o::LogEvent(vo::Vo2ZozString* name, vo::Vo2ZozObject* value, AnalyticsParameters* parameters)
{
    HudController_o* hud = HudController_o::get_Current();
    // The HUD test must come first, since it keeps noticePending from being read when there is no
    // HUD.
    if (DorodEngine::Object_o::op_Implicit(hud) && hud->noticePending)
        return;
    // The send object carries the arguments until the SDK is ready. It keeps the same dictionary
    // pointer, so a caller must not refill that dictionary for another event.
    auto* send = vo::New<AnalyticsSend_o>();
    send->name = name;
    send->value = value;
    send->parameters = parameters;
    SocialStep_o::RunWhenSdkReady(SdkReady_o::New(send, vo::ClassGetMethod(AnalyticsSend_o::vo_Class(), "Send", 0)),
                                  nullptr);
}

void AnalyticsEvents_o::AddFlag(AnalyticsParameters* p, bool b)
{
    AnalyticsPut(p, kAnalyticsTexts.flagKey, AnalyticsText(b ? kAnalyticsTexts.yes : kAnalyticsTexts.no));
}

// Fewer than two players, zero included, counts as single; y is then ignored and no second_slot is
// stored. Two players with x 0 and y 1 give mode multi, slot P1 and second_slot P2.
void AnalyticsEvents_o::AddMode(AnalyticsParameters* p, int32_t players, int32_t x, int32_t y)
{
    AnalyticsPut(p, kAnalyticsTexts.modeKey,
                 AnalyticsText(players < 2 ? kAnalyticsTexts.single : kAnalyticsTexts.multi));
    AnalyticsPut(p, kAnalyticsTexts.slotKey, vo::Format(kAnalyticsTexts.slot, AnalyticsOneBased(x)));
    if (players >= 2)
        AnalyticsPut(p, kAnalyticsTexts.secondSlotKey, vo::Format(kAnalyticsTexts.slot, AnalyticsOneBased(y)));
}

void AnalyticsEvents_o::AddNumber(AnalyticsParameters* p, int32_t n)
{
    AnalyticsPut(p, kAnalyticsTexts.numberKey, vo::Format(kAnalyticsTexts.number, AnalyticsOneBased(n)));
}

// Kind 1 gives Arcade and kind 9 gives the text 9, so this key is stored for any number, unlike
// the keys of AddKind3 and AddKind4.
void AnalyticsEvents_o::AddKindName(AnalyticsParameters* p, int32_t k)
{
    // The enumeration's name, or the number for a value it does not name.
    vo::Vo2ZozString* name = k >= 0 && k < 4 ? AnalyticsText(kAnalyticsTexts.kindNames[k]) : vo::ToString(k);
    AnalyticsPut(p, kAnalyticsTexts.kindKey, name);
}

void AnalyticsEvents_o::AddPair(AnalyticsParameters* p, int32_t a, int32_t b)
{
    AnalyticsPut(p, kAnalyticsTexts.pairKey, vo::Format(kAnalyticsTexts.pair, AnalyticsOneBased(a), AnalyticsOneBased(b)));
}

// Same text as AddPair but under its own key, so both can stand in one dictionary.
void AnalyticsEvents_o::AddPairB(AnalyticsParameters* p, int32_t a, int32_t b)
{
    AnalyticsPut(p, kAnalyticsTexts.pairBKey, vo::Format(kAnalyticsTexts.pair, AnalyticsOneBased(a), AnalyticsOneBased(b)));
}

void AnalyticsEvents_o::AddBucket15(AnalyticsParameters* p, int32_t n)
{
    AnalyticsPut(p, kAnalyticsTexts.countKey, BucketLabel(n, Table15()));
}

void AnalyticsEvents_o::AddBucket10(AnalyticsParameters* p, int32_t n)
{
    AnalyticsPut(p, kAnalyticsTexts.amountKey, BucketLabel(n, Table10()));
}

void AnalyticsEvents_o::AddTier(AnalyticsParameters* p, int32_t n)
{
    const char* tier = n <= 0 ? kAnalyticsTexts.tierNone : n == 1 ? kAnalyticsTexts.tierOne : kAnalyticsTexts.tierMany;
    AnalyticsPut(p, kAnalyticsTexts.tierKey, AnalyticsText(tier));
}

// The value is stored as the object it is, without formatting or bucketing.
void AnalyticsEvents_o::AddValue(AnalyticsParameters* p, vo::Vo2ZozObject* v)
{
    AnalyticsPut(p, kAnalyticsTexts.valueKey, v);
}

void AnalyticsEvents_o::AddBucket17(AnalyticsParameters* p, int32_t n)
{
    AnalyticsPut(p, kAnalyticsTexts.secondsKey, BucketLabel(n, Table17()));
}

void AnalyticsEvents_o::AddElapsed(AnalyticsParameters* p, int64_t span)
{
    AnalyticsPut(p, kAnalyticsTexts.elapsedKey, ElapsedLabel(span));
}

// A number outside the list stores nothing, so the event goes out without this key.
void AnalyticsEvents_o::AddKind3(AnalyticsParameters* p, int32_t k)
{
    if (k >= 0 && k < 3)
        AnalyticsPut(p, kAnalyticsTexts.kind3Key, AnalyticsText(kAnalyticsTexts.kind3[k]));
}

void AnalyticsEvents_o::AddKind4(AnalyticsParameters* p, int32_t k)
{
    if (k >= 0 && k < 4)
        AnalyticsPut(p, kAnalyticsTexts.kind4Key, AnalyticsText(kAnalyticsTexts.kind4[k]));
}

vo::Vo2ZozString* AnalyticsEvents_o::BucketLabel(int32_t n, AnalyticsThresholds* table)
{
    // A null table is treated like an empty one, which also keeps t[0] and t[length - 1] below
    // within the array.
    const intptr_t length = table == nullptr ? 0 : static_cast<intptr_t>(table->maxLength);
    if (length == 0)
        return AnalyticsText(kAnalyticsTexts.emptyTable);
    const int32_t* t = table->Data();
    // The first bucket has no lower end: with a first threshold of 5, the numbers 3, 0 and -8 are
    // all labelled 5.
    if (n <= t[0])
        return vo::Format(kAnalyticsTexts.bucketOne, t[0]);
    // Each step tests the range from just above one threshold up to and including the next. With
    // 5, 10, 20 the number 11 misses 6-10 and matches 11-20. Ascending thresholds leave no gaps,
    // so only numbers above the last one leave the loop.
    for (intptr_t i = 0; i + 1 < length; ++i)
    {
        // In 64 bits: a threshold of Int32.MaxValue has no successor in 32.
        const int64_t lo = static_cast<int64_t>(t[i]) + 1;
        const int64_t hi = t[i + 1];
        // Neighbouring thresholds such as 5 and 6 make a range of one number, which is written 6
        // rather than 6-6.
        if (lo <= n && n <= hi)
            return lo == hi ? vo::Format(kAnalyticsTexts.bucketOne, lo) : vo::Format(kAnalyticsTexts.bucketRange, lo, hi);
    }
    return vo::Format(kAnalyticsTexts.bucketOpen, static_cast<int64_t>(t[length - 1]) + 1);
}

// The span is cut down to whole days or hours, and the first limit that fits picks the unit. The
// tests run from small to large, so each one relies on the earlier ones having failed.
vo::Vo2ZozString* AnalyticsEvents_o::ElapsedLabel(int64_t span)
{
    const int64_t days = span / vo::kTicksPerDay;
    // Division and remainder run left to right: whole hours first, then the hour within the day.
    const int64_t hours = span / (3600 * vo::kTicksPerSecond) % 24;
    // Division truncates toward zero, so negative spans also land here and, having no positive
    // hours, are labelled <1h.
    if (days <= 0)
    {
        int index = hours <= 0 ? 0 : hours <= 3 ? 1 : hours <= 7 ? 2 : hours <= 11 ? 3 : hours <= 17 ? 4 : 5;
        return AnalyticsText(kAnalyticsTexts.hours[index]);
    }
    // Both ends are computed from whole days: 6 days and 23 hours is still day 6, giving 6-7d.
    if (days <= 6)
        return vo::Format(kAnalyticsTexts.days, days, days + 1);
    // Whole weeks: 13 / 7 is 1, so 13 days gives 1-2w, and 29 days gives 4-5w.
    if (days <= 29)
        return vo::Format(kAnalyticsTexts.weeks, days / 7, days / 7 + 1);
    // A month counts as 30 days: 45 days gives 1-2mo and 364 days gives 12-13mo.
    if (days <= 364)
        return vo::Format(kAnalyticsTexts.months, days / 30, days / 30 + 1);
    return AnalyticsText(kAnalyticsTexts.year);
}

AnalyticsThresholds* AnalyticsEvents_o::Table15()
{
    return AnalyticsTable(kThresholds15);
}

AnalyticsThresholds* AnalyticsEvents_o::Table10()
{
    return AnalyticsTable(kThresholds10);
}

AnalyticsThresholds* AnalyticsEvents_o::Table17()
{
    return AnalyticsTable(kThresholds17);
}

// Sends one to three events, in this order: the flagged one if f is set, the first-time one if
// count is exactly 1, and the general one in every case. With f true and count 1 all three go out.
// Each gets its own dictionary because the sends may still be waiting when the next one is built.
void AnalyticsEvents_o::LogPlayEnd(bool f, int32_t count, int32_t players, int32_t x, int32_t y, int32_t n,
                                   int32_t kind)
{
    if (f)
    {
        AnalyticsParameters* p = NewAnalyticsParameters();
        AddMode(p, players, x, y);
        AddNumber(p, n);
        AddKindName(p, kind);
        LogEvent(AnalyticsText(kAnalyticsTexts.playEndFlagged), nullptr, p);
    }
    if (count == 1)
    {
        // Count is known to be 1 here, so the flag is stored instead of a count label.
        AnalyticsParameters* p = NewAnalyticsParameters();
        AddFlag(p, f);
        AddMode(p, players, x, y);
        AddKindName(p, kind);
        LogEvent(AnalyticsText(kAnalyticsTexts.playEndFirst), nullptr, p);
    }
    AnalyticsParameters* p = NewAnalyticsParameters();
    AddMode(p, players, x, y);
    AddNumber(p, n);
    AddBucket15(p, count);
    AddKindName(p, kind);
    LogEvent(AnalyticsText(kAnalyticsTexts.playEnd), nullptr, p);
}

// Follows the order and conditions of LogPlayEnd, with another set of parameters.
void AnalyticsEvents_o::LogPlayEndExtended(bool f, int32_t count, int32_t a, int32_t b, int32_t kind, int32_t m,
                                           int32_t tier, int32_t k3, int32_t k4)
{
    // The parameters shared by all three events. It captures by reference, which holds only
    // because it is called before this method returns.
    auto common = [&](AnalyticsParameters* p) {
        AddPair(p, a, b);
        AddBucket10(p, m);
        AddTier(p, tier);
        AddKind3(p, k3);
        AddKind4(p, k4);
    };
    if (f)
    {
        AnalyticsParameters* p = NewAnalyticsParameters();
        common(p);
        AddKindName(p, kind);
        LogEvent(AnalyticsText(kAnalyticsTexts.levelEndFlagged), nullptr, p);
    }
    if (count == 1)
    {
        AnalyticsParameters* p = NewAnalyticsParameters();
        AddFlag(p, f);
        common(p);
        AddKindName(p, kind);
        LogEvent(AnalyticsText(kAnalyticsTexts.levelEndFirst), nullptr, p);
    }
    AnalyticsParameters* p = NewAnalyticsParameters();
    common(p);
    AddBucket15(p, count);
    AddKindName(p, kind);
    LogEvent(AnalyticsText(kAnalyticsTexts.levelEnd), nullptr, p);
}

// No players means no event at all; one gives unit_solo, more give unit_multi.
void AnalyticsEvents_o::LogUnitEvent(int32_t players, int32_t a, int32_t b, int32_t kind, vo::Vo2ZozObject* v)
{
    if (players <= 0)
        return;
    AnalyticsParameters* p = NewAnalyticsParameters();
    AddPairB(p, a, b);
    AddValue(p, v);
    AddKindName(p, kind);
    LogEvent(AnalyticsText(players == 1 ? kAnalyticsTexts.unitSolo : kAnalyticsTexts.unitMulti), nullptr, p);
}

// The stage is part of the event name, not a parameter: stage 4 sends stage_5_best.
void AnalyticsEvents_o::LogNewBestStage(int32_t stage, int32_t kind, int64_t span, int32_t count)
{
    AnalyticsParameters* p = NewAnalyticsParameters();
    AddElapsed(p, span);
    AddBucket15(p, count);
    AddKindName(p, kind);
    LogEvent(vo::Format(kAnalyticsTexts.bestStage, AnalyticsOneBased(stage)), nullptr, p);
}

// Outcome, player mode and both one-based numbers are all in the event name; only the duration is
// a parameter. With a 0, b 1, f false, 95 seconds and multi true, this sends stage_1_2_lost_multi
// with seconds 91-120.
void AnalyticsEvents_o::LogStageResult(int32_t a, int32_t b, bool f, int32_t seconds, bool multi)
{
    const char* pattern = f ? (multi ? kAnalyticsTexts.wonMulti : kAnalyticsTexts.won)
                            : (multi ? kAnalyticsTexts.lostMulti : kAnalyticsTexts.lost);
    AnalyticsParameters* p = NewAnalyticsParameters();
    AddBucket17(p, seconds);
    LogEvent(vo::Format(pattern, AnalyticsOneBased(a), AnalyticsOneBased(b)), nullptr, p);
}

// Numbers below 4 are sent as they are, so 3 gives 3, while 4 and above share the text 4+.
void AnalyticsEvents_o::LogCountEvent(int32_t n)
{
    AnalyticsParameters* p = NewAnalyticsParameters();
    AnalyticsPut(p, kAnalyticsTexts.promptsKey,
                 n < 4 ? vo::Format(kAnalyticsTexts.plain, n) : AnalyticsText(kAnalyticsTexts.manyPrompts));
    LogEvent(AnalyticsText(kAnalyticsTexts.reviewPrompt), nullptr, p);
}

// The text is built into the event name, and the dictionary is passed empty rather than null.
void AnalyticsEvents_o::LogNamedEvent(vo::Vo2ZozObject* t)
{
    LogEvent(vo::Format(kAnalyticsTexts.named, t), nullptr, NewAnalyticsParameters());
}

// A negative number means absent. With only a present, the key single holds P1 for 0; with both,
// multi holds P2+P3 for 1 and 2. A negative a sends the event without parameters, whatever b is.
void AnalyticsEvents_o::LogCountersEvent(int32_t a, int32_t b)
{
    AnalyticsParameters* p = NewAnalyticsParameters();
    if (a >= 0)
    {
        if (b < 0)
            AnalyticsPut(p, kAnalyticsTexts.single, vo::Format(kAnalyticsTexts.slot, AnalyticsOneBased(a)));
        else
            AnalyticsPut(p, kAnalyticsTexts.multi,
                         vo::Format(kAnalyticsTexts.slots, AnalyticsOneBased(a), AnalyticsOneBased(b)));
    }
    LogEvent(AnalyticsText(kAnalyticsTexts.hudCounters), nullptr, p);
}

// Here single and multi serve as keys, where AddMode uses them as values. A negative index still
// sends the event, but with no parameter.
void AnalyticsEvents_o::LogPickEvent(int32_t index, bool multi)
{
    AnalyticsParameters* p = NewAnalyticsParameters();
    if (index >= 0)
        AnalyticsPut(p, multi ? kAnalyticsTexts.multi : kAnalyticsTexts.single,
                     vo::Format(kAnalyticsTexts.number, AnalyticsOneBased(index)));
    LogEvent(AnalyticsText(kAnalyticsTexts.touchPick), nullptr, p);
}

void AnalyticsEvents_o::LogConfigEvent(vo::Vo2ZozObject* v)
{
    AnalyticsParameters* p = NewAnalyticsParameters();
    AnalyticsPut(p, kAnalyticsTexts.platformKey, v);
    LogEvent(AnalyticsText(kAnalyticsTexts.configuration), nullptr, p);
}
} // namespace SpaceShooter
