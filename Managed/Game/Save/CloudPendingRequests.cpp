/*
 * Keeps a table of unanswered requests and makes sure an entry leaves it before its callback runs.
 * Add stores the callback with an absolute deadline; then Resolve, Remove or Tick takes the entry
 * out, whichever comes first, and the others no longer find it.
 */
#include "Managed/Game/Save/CloudPendingRequests.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Time.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <limits>

namespace SpaceShooter
{
void CloudPendingRequests_o::Add(vo::Vo2ZozString* name, CloudSaveCallback_o* callback, float timeout)
{
    PendingRequest_v request{};
    request.callback = callback;
    // Unscaled time keeps running when the game is paused by its time scale. At 12.5 s a timeout
    // of 10 gives the deadline 22.5.
    request.deadline = SaturatingAdd(DorodEngine::Time_o::get_unscaledTime(), timeout);
    vo::NullCheck(pending)->Add(name, request);
}

bool CloudPendingRequests_o::Remove(vo::Vo2ZozString* name)
{
    return vo::NullCheck(pending)->Remove(name);
}

bool CloudPendingRequests_o::Resolve(int32_t code, vo::Vo2ZozString* name, vo::Vo2ZozString* payload)
{
    PendingRequest_v request{};
    if (name == nullptr || !vo::NullCheck(pending)->TryGetValue(name, &request))
        return false;
    // The request was copied out above, so the entry can go first and the callback may add the
    // same name again.
    pending->Remove(name);
    if (request.callback != nullptr)
        request.callback->Invoke(code, name, payload);
    return true;
}

void CloudPendingRequests_o::Tick()
{
    if (vo::NullCheck(pending)->Count() == 0)
        return;
    vo::NullCheck(expired)->Clear();
    // Only collects names, so the table does not change while it is being walked.
    for (auto it = pending->Begin(); it.MoveNext();)
    {
        if (IsExpired(it.Value().deadline))
            expired->Add(it.Key());
    }
    if (expired->Count() == 0)
        return;
    // Out of the table first, then answered: a callback may send again.
    auto* due = vo::Array<PendingRequest_v>::New(expired->Count());
    // The calls below use these local arrays, so a callback that changes the table or the scratch
    // list cannot disturb the loop.
    auto* names = vo::Array<vo::Vo2ZozString*>::New(expired->Count());
    for (int32_t i = 0; i < expired->Count(); ++i)
    {
        names->Data()[i] = expired->At(i);
        pending->TryGetValue(names->Data()[i], &due->Data()[i]);
        pending->Remove(names->Data()[i]);
    }
    expired->Clear();
    for (intptr_t i = 0; i < static_cast<intptr_t>(names->maxLength); ++i)
    {
        DorodEngine::Debug_o::Log(vo::Concat(VO_LITERAL("CloudSave: no answer in time for "), names->Data()[i]));
        if (due->Data()[i].callback != nullptr)
            due->Data()[i].callback->Invoke(vo_GetStatics()->kTimeoutCode, names->Data()[i], VO_LITERAL(""));
    }
}

int32_t CloudPendingRequests_o::get_Count()
{
    return vo::NullCheck(pending)->Count();
}

float CloudPendingRequests_o::SaturatingAdd(float a, float b)
{
    const float largest = std::numeric_limits<float>::max();
    // Compares without forming the sum, which could overflow. With an infinite b the right side is
    // minus infinity, so the result is the largest float.
    if (a >= largest - b)
        return largest;
    return a + b;
}

bool CloudPendingRequests_o::IsExpired(float deadline)
{
    return deadline <= DorodEngine::Time_o::get_unscaledTime();
}
} // namespace SpaceShooter
