/*
 * Runs one social operation from its start to a single yes-or-no answer and holds the checks that
 * such operations share. Start stores busy and the callback before Run, because a Run may reach
 * Finish before it returns. Finish clears busy before it invokes the callback, so that callback
 * sees an idle step and may start it again. The permission checks read the current token on each
 * call and keep no copy of it.
 */
#include "Managed/Game/Services/Social/SocialStep.h"

#include "Managed/Game/Services/Social/SdkReadyWaiter.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <vector>

namespace SpaceShooter
{
SocialNames* SocialNameList(std::initializer_list<const char*> names)
{
    SocialNames* list = SocialNames::New();
    for (const char* name : names)
        list->Add(vo::StringNew(name));
    return list;
}

void SocialStep_o::Start(StepDone_o* callback)
{
    busy = true;
    onDone = callback;
    Run();
}

void SocialStep_o::Finish(bool ok)
{
    busy = false;
    if (onDone != nullptr)
        onDone->Invoke(ok);
}

bool SocialStep_o::get_IsBusy()
{
    return busy;
}

void SocialStep_o::set_IsBusy(bool value)
{
    busy = value;
}

bool SocialStep_o::CheckResult(SocialResult_o* result)
{
    if (result == nullptr)
        return false;
    if (result->error != nullptr && result->error->length > 0)
        return false;
    if (result->cancelled)
        return false;
    return result->rawResult != nullptr && result->rawResult->length > 0;
}

// A null or empty list is satisfied even when logged out, since it is judged before the token is
// fetched. With public_profile and user_friends required and public_profile granted twice, matched
// stops at 1 of 2 and the answer is false.
bool SocialStep_o::HasPermissions(SocialNames* required)
{
    const int32_t n = required == nullptr ? 0 : required->Count();
    if (n == 0)
        return true;
    SocialToken_o* token = SocialSdk_o::get_CurrentToken();
    if (token == nullptr || token->permissions == nullptr)
        return false;
    // Each required name is matched once: a name the token lists twice
    // does not stand in for another.
    std::vector<bool> found(static_cast<size_t>(n), false);
    int32_t matched = 0;
    for (int32_t p = 0; p < token->permissions->Count() && matched < n; ++p)
    {
        vo::Vo2ZozString* granted = token->permissions->At(p);
        for (int32_t r = 0; r < n; ++r)
            if (!found[static_cast<size_t>(r)] && vo::StringTextEquals(granted, required->At(r)))
            {
                found[static_cast<size_t>(r)] = true;
                ++matched;
                // One granted name fills one slot at most, so a name required twice needs two
                // grants.
                break;
            }
    }
    return matched == n;
}

bool SocialStep_o::HasAllPermissions()
{
    auto* statics = vo_GetStatics();
    return HasPermissions(statics->readPermissions) && HasPermissions(statics->publishPermissions);
}

void SocialStep_o::RunWhenSdkReady(SdkReady_o* onReady, SdkFailed_o* onFail)
{
    if (SocialSdk_o::get_IsInitialized())
    {
        if (onReady != nullptr)
            onReady->Invoke();
        return;
    }
    // The waiter carries both callbacks until the SDK answers, as Init returns before that.
    auto* waiter = vo::New<SdkReadyWaiter_o>();
    waiter->onReady = onReady;
    waiter->onFail = onFail;
    SocialSdk_o::Init(SdkInitDone_o::New(waiter, vo::ClassGetMethod(SdkReadyWaiter_o::vo_Class(), "OnInitialised", 0)),
                      SdkVisibility_o::New(waiter, vo::ClassGetMethod(SdkReadyWaiter_o::vo_Class(), "OnVisibility", 1)));
}
} // namespace SpaceShooter
