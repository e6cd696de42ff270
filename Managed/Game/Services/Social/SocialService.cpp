/*
 * Moves log-in, score, picture and analytics traffic between the game and SocialSdk_o. Awake
 * builds the social data and the two log-in sequences, then initialises the SDK if a switch is on;
 * Update delivers the SDK's queued answers, which is what carries a running step to its end. An
 * operation that must remember its caller's callback while it waits stores it in a
 * SocialServiceCall_o, which leads back to the matching completion method here. The identity
 * fields are emptied when a sequence starts and on log-out, and filled when a sequence succeeds.
 * With the social switch off, requests return without calling back.
 */
#include "Managed/Game/Services/Social/SocialService.h"

#include "Managed/DorodEngine/ImageConversionModule/ImageConversion.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/YieldInstruction.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Social/FetchFriendScoresStep.h"
#include "Managed/Game/Services/Social/FetchPictureStep.h"
#include "Managed/Game/Services/Social/LoginPublishStep.h"
#include "Managed/Game/Services/Social/LoginReadStep.h"
#include "Managed/Game/Services/Social/PostScoreStep.h"
#include "Managed/Game/Services/Social/RestoreSessionStep.h"
#include "Managed/Game/Services/Social/SocialServiceCall.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;

// Read afresh on each call, so a changed setting counts from the next request on. With no live
// configuration object the switch counts as off.
bool SocialSwitchOn()
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    return Object_o::op_Implicit(config) && config->socialEnabled;
}

// Init asks this once to decide whether the analytics object exists, while InitOrActivate asks
// again at each return from a pause. Switching it on later can therefore start the SDK, but the
// Log methods stay silent until Init runs again.
bool AnalyticsSwitchOn()
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    return Object_o::op_Implicit(config) && config->analyticsEnabled;
}

// Called once for each sequence, so the two never share a step instance, though both steps point
// at the same social data.
FetchFriendScoresStep_o* NewFriendScoresStep(SocialData_o* data)
{
    auto* step = vo::New<FetchFriendScoresStep_o>();
    step->data = data;
    step->subject = VO_LITERAL("");
    return step;
}

// A new object for each request keeps overlapping requests apart: two pictures asked for in one
// frame each keep their own id and callback.
SocialServiceCall_o* NewServiceCall(SocialService_o* service)
{
    auto* call = vo::New<SocialServiceCall_o>();
    call->service = service;
    return call;
}
} // namespace

bool SocialService_o::get_IsBusy()
{
    return busy;
}

bool SocialService_o::get_IsLoggingIn()
{
    return loggingIn;
}

// Stricter than the SDK's own flag: a session that lacks one of the permissions counts as logged
// out here. The initialisation test comes first and short-circuits the other two.
bool SocialService_o::get_IsLoggedIn()
{
    return SocialSdk_o::get_IsInitialized() && SocialSdk_o::get_IsLoggedIn() && SocialStep_o::HasAllPermissions();
}

// False from the start of a fetch until one ends with success, so a failed refresh also takes away
// an earlier true.
bool SocialService_o::get_HasAppScores()
{
    return appScoresLoaded;
}

SocialData_o* SocialService_o::get_Data()
{
    return data;
}

vo::Vo2ZozString* SocialService_o::get_UserId()
{
    return userId;
}

void SocialService_o::add_Changed(SocialChanged_o* listener)
{
    changed = SocialChanged_o::Combine(changed, listener);
}

void SocialService_o::remove_Changed(SocialChanged_o* listener)
{
    changed = SocialChanged_o::Remove(changed, listener);
}

// analytics is null when its switch was off at Init; this and the other Log methods then drop the
// event silently.
void SocialService_o::LogPlayEnd(bool f, int32_t count, int32_t players, int32_t x, int32_t y, int32_t n, int32_t kind)
{
    if (analytics != nullptr)
        analytics->LogPlayEnd(f, count, players, x, y, n, kind);
}

void SocialService_o::LogPlayEndExtended(bool f, int32_t count, int32_t a, int32_t b, int32_t kind, int32_t m,
                                         int32_t tier, int32_t k3, int32_t k4)
{
    if (analytics != nullptr)
        analytics->LogPlayEndExtended(f, count, a, b, kind, m, tier, k3, k4);
}

void SocialService_o::LogUnitEvent(int32_t players, int32_t a, int32_t b, int32_t kind, vo::Vo2ZozObject* v)
{
    if (analytics != nullptr)
        analytics->LogUnitEvent(players, a, b, kind, v);
}

void SocialService_o::LogNewBestStage(int32_t stage, int32_t kind, int64_t span, int32_t count)
{
    if (analytics != nullptr)
        analytics->LogNewBestStage(stage, kind, span, count);
}

void SocialService_o::LogStageResult(int32_t a, int32_t b, bool f, int32_t seconds, bool multi)
{
    if (analytics != nullptr)
        analytics->LogStageResult(a, b, f, seconds, multi);
}

void SocialService_o::LogCountEvent(int32_t n)
{
    if (analytics != nullptr)
        analytics->LogCountEvent(n);
}

void SocialService_o::LogNamedEvent(vo::Vo2ZozObject* t)
{
    if (analytics != nullptr)
        analytics->LogNamedEvent(t);
}

void SocialService_o::LogCountersEvent(int32_t a, int32_t b)
{
    if (analytics != nullptr)
        analytics->LogCountersEvent(a, b);
}

void SocialService_o::LogPickEvent(int32_t index, bool multi)
{
    if (analytics != nullptr)
        analytics->LogPickEvent(index, multi);
}

void SocialService_o::LogConfigEvent(vo::Vo2ZozObject* v)
{
    if (analytics != nullptr)
        analytics->LogConfigEvent(v);
}

// done is not called when the switch is off or the SDK is not yet initialised, so a caller must
// not wait for it unconditionally.
void SocialService_o::Login(LoginDone_o* done)
{
    if (SocialSwitchOn())
        RunSequence(loginSequence, done);
}

// Takes the same path as Login but with the restoring sequence and no callback; the outcome shows
// in the Changed notifications and the identity.
void SocialService_o::Resume()
{
    if (SocialSwitchOn())
        RunSequence(resumeSequence, nullptr);
}

// The SDK's session and the local identity are both gone before the listeners run, so a listener
// that reads the state sees the logged-out one.
void SocialService_o::Logout()
{
    if (!SocialSwitchOn())
        return;
    SocialSdk_o::LogOut();
    userId = VO_LITERAL("");
    accessToken = VO_LITERAL("");
    tokenExpiry = 0;
    // The data manager keeps no social token yet: nothing to hand over.
    NotifyChanged();
}

void SocialService_o::PostScore(int32_t score)
{
    HudController_o* hud = HudController_o::get_Current();
    if ((Object_o::op_Implicit(hud) && hud->noticePending) || !SocialSwitchOn())
        return;
    // The best score comes from the fetched lists, so before a list holding this player has
    // arrived there is no entry and the score is dropped, not kept for later.
    ScoreEntry_o* entry = data->TryGetEntry(userId);
    if (entry == nullptr)
        return;
    GameLog_o::Log(vo::Format("Social: best score {0}, new score {1}", entry->score, score));
    // Only a strictly higher score goes out: with a best of 40, a 40 returns here and a 41 is
    // posted.
    if (entry->score >= score)
        return;
    // Raised before Start, so that OnScorePosted has the last word on the flag even if the step
    // were to end at once.
    busy = true;
    auto* step = vo::New<PostScoreStep_o>();
    step->score = score;
    // The completion is looked up by its name and its one parameter, so renaming OnScorePosted
    // means changing this string too. No call object is needed, as there is no caller's callback
    // to keep.
    step->Start(StepDone_o::New(this, vo::ClassGetMethod(SocialService_o::vo_Class(), "OnScorePosted", 1)));
}

void SocialService_o::OnScorePosted(bool ok)
{
    busy = false;
    GameLog_o::Log(vo::Format("Social: score posted {0}", ok));
}

void SocialService_o::FetchAppScores(DorodEngine::DorodAction_o* done)
{
    if (!SocialSwitchOn())
        return;
    busy = true;
    appScoresLoaded = false;
    // Built at the first fetch and reused afterwards, so the app id is read once, at that time.
    if (appScoresSequence == nullptr)
    {
        auto* step = vo::New<FetchScoresStep_o>();
        step->data = data;
        step->subject = SocialSdk_o::get_AppId();
        step->clearFirst = true;
        appScoresSequence = vo::New<StepSequence_o>();
        appScoresSequence->Add(step);
    }
    SocialServiceCall_o* call = NewServiceCall(this);
    call->appScoresDone = done;
    appScoresSequence->Start(StepDone_o::New(call, vo::ClassGetMethod(SocialServiceCall_o::vo_Class(), "AppScoresDone", 1)));
}

// done carries no result and is called after a failure too; the flag is stored first so that the
// callback can tell the cases apart through get_HasAppScores.
void SocialService_o::OnAppScoresDone(bool ok, DorodEngine::DorodAction_o* done)
{
    busy = false;
    appScoresLoaded = ok;
    if (done != nullptr)
        done->Invoke();
}

// A cached picture is answered before this returns, any other one later through PictureDone, so
// the caller must cope with both orders. Pictures do not touch busy.
void SocialService_o::GetPicture(vo::Vo2ZozString* id, PictureReady_o* ready)
{
    if (!SocialSwitchOn())
        return;
    DorodEngine::Texture2D_o* cached = data->TryGetPicture(id);
    if (cached != nullptr)
    {
        if (ready != nullptr)
            ready->Invoke(id, cached);
        return;
    }
    auto* step = vo::New<FetchPictureStep_o>();
    step->service = this;
    step->userId = id;
    SocialServiceCall_o* call = NewServiceCall(this);
    call->pictureReady = ready;
    call->userId = id;
    step->Start(StepDone_o::New(call, vo::ClassGetMethod(SocialServiceCall_o::vo_Class(), "PictureDone", 1)));
}

void SocialService_o::ShareScreenshot()
{
    if (SocialSwitchOn() && get_IsLoggedIn())
        StartCoroutine(ScreenshotRoutine());
}

vo::Enumerator SocialService_o::ScreenshotRoutine()
{
    // The screen can only be read back once the frame has been rendered, so the size and the
    // pixels are taken after this wait.
    co_yield DorodEngine::NewWaitForEndOfFrame();
    const int32_t width = DorodEngine::Screen_o::get_width();
    const int32_t height = DorodEngine::Screen_o::get_height();
    auto* texture = vo::New<DorodEngine::Texture2D_o>(width, height, 3, false);
    texture->ReadPixels(DorodEngine::Rect_v{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
    texture->Apply();
    vo::Array<uint8_t>* png = DorodEngine::ImageConversion_o::EncodeToPNG(texture);
    // Encoded: the screen-sized texture is not kept.
    Object_o::DestroyImmediate(texture);
    auto* form = vo::New<SocialForm_o>();
    form->AddBinaryData(VO_LITERAL("image"), png, VO_LITERAL("screenshot.png"));
    // Method 1 is POST. The callback is null, so the outcome of the upload is not reported to the
    // game.
    SocialSdk_o::APIWithForm(VO_LITERAL("me/photos"), 1, nullptr, form);
}

void SocialService_o::Awake()
{
    Init();
}

// SDK callbacks run from here, on the game's own frame. An answer queued during delivery waits for
// the next frame, so a sequence of several steps spreads over several frames.
void SocialService_o::Update()
{
    SocialSdk_o::DeliverAnswers();
}

void SocialService_o::OnApplicationPause(bool paused)
{
    OnPauseChanged(paused);
}

// The order matters: the social data must exist before the score steps copy its pointer, and the
// sequences are ready before the SDK is started.
void SocialService_o::Init()
{
    GameLog_o::Log(VO_LITERAL("SocialService: init"));
    data = vo::New<SocialData_o>();
    if (AnalyticsSwitchOn())
        analytics = vo::New<AnalyticsEvents_o>();
    resumeSequence = vo::New<StepSequence_o>();
    resumeSequence->Add(vo::New<RestoreSessionStep_o>());
    resumeSequence->Add(NewFriendScoresStep(data));
    loginSequence = vo::New<StepSequence_o>();
    loginSequence->Add(vo::New<LoginReadStep_o>());
    loginSequence->Add(vo::New<LoginPublishStep_o>());
    loginSequence->Add(NewFriendScoresStep(data));
    InitOrActivate();
}

// Runs at start-up and after each pause: an initialised SDK is only activated again, otherwise
// initialisation is requested and OnSdkInitialised does the first activation.
void SocialService_o::InitOrActivate()
{
    if (!AnalyticsSwitchOn() && !SocialSwitchOn())
        return;
    if (SocialSdk_o::get_IsInitialized())
    {
        SocialSdk_o::ActivateApp();
        return;
    }
    // The delegate has no target, since its method is static, so one instance kept in the statics
    // serves every service object.
    auto* statics = vo_GetStatics();
    if (statics->s_OnSdkInitialised == nullptr)
        statics->s_OnSdkInitialised =
            SdkInitDone_o::New(nullptr, vo::ClassGetMethod(SocialService_o::vo_Class(), "OnSdkInitialised", 0));
    SocialSdk_o::Init(statics->s_OnSdkInitialised, nullptr);
}

void SocialService_o::OnPauseChanged(bool paused)
{
    if (!paused)
        InitOrActivate();
}

void SocialService_o::OnSdkInitialised()
{
    GameLog_o::Log(VO_LITERAL("SocialService: SDK initialised"));
    SocialSdk_o::ActivateApp();
}

void SocialService_o::RunSequence(StepSequence_o* sequence, LoginDone_o* done)
{
    if (sequence == nullptr || !SocialSdk_o::get_IsInitialized())
        return;
    busy = true;
    loggingIn = true;
    NotifyChanged();
    // Emptied up front because OnSequenceDone fills these fields only on success; a failed run
    // thus leaves no identity from an earlier session.
    userId = VO_LITERAL("");
    accessToken = VO_LITERAL("");
    tokenExpiry = 0;
    SocialServiceCall_o* call = NewServiceCall(this);
    call->loginDone = done;
    sequence->Start(StepDone_o::New(call, vo::ClassGetMethod(SocialServiceCall_o::vo_Class(), "SequenceDone", 1)));
}

// The flags drop before any callback, so done may start another operation. The identity is also in
// place by then, and done runs before the Changed listeners.
void SocialService_o::OnSequenceDone(bool ok, LoginDone_o* done)
{
    busy = false;
    loggingIn = false;
    SocialToken_o* token = SocialSdk_o::get_CurrentToken();
    if (ok && token != nullptr)
    {
        userId = token->userId;
        accessToken = token->tokenString;
        tokenExpiry = token->expirationTicks;
        GameLog_o::Log(vo::Concat("SocialService: logged in as ", userId));
        // The data manager keeps no social token yet: nothing to hand over.
    }
    else
        GameLog_o::Log(VO_LITERAL("SocialService: log-in failed"));
    // Asks the SDK and not get_IsLoggedIn, so the granted permissions are logged even when some
    // are lacking, as after a refused publish step.
    if (SocialSdk_o::get_IsLoggedIn())
        GameLog_o::Log(vo::Concat("SocialService: permissions ", PermissionsText()));
    if (done != nullptr)
        done->Invoke(ok);
    NotifyChanged();
}

// Joins the names with a comma and a space: "a" and "b" give "a, b". The early return also
// protects At(0) from an empty list.
vo::Vo2ZozString* SocialService_o::PermissionsText()
{
    SocialToken_o* token = SocialSdk_o::get_CurrentToken();
    if (!SocialSdk_o::get_IsLoggedIn() || token == nullptr || token->permissions == nullptr ||
        token->permissions->Count() == 0)
        return VO_LITERAL("");
    vo::Vo2ZozString* text = token->permissions->At(0);
    for (int32_t i = 1; i < token->permissions->Count(); ++i)
        text = vo::Concat(text, vo::Format(", {0}", token->permissions->At(i)));
    return text;
}

void SocialService_o::NotifyChanged()
{
    if (changed != nullptr)
        changed->Invoke();
}

int64_t SocialService_o::get_TokenExpiry()
{
    return tokenExpiry;
}

vo::Vo2ZozString* SocialService_o::get_AccessToken()
{
    return accessToken;
}
} // namespace SpaceShooter
