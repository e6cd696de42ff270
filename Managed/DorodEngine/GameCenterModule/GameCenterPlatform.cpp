/*
 * Carries the scripts' social calls to the game-centre natives and brings the natives' answers
 * back to the scripts' callbacks. Social_o calls the platform held by ActivePlatform_o through
 * interface slots; requests that need a player check sign-in first and, when refused, answer at
 * once with false or an empty array. Answers enter through the callback wrappers, which turn the
 * native records into managed ones. Friends, users and descriptions arrive in steps that must keep
 * their order: a Clear call sets the size, Set calls fill the slots, a Trigger call hands the
 * array out. The platform's state is static, not per instance.
 */
#include "Managed/DorodEngine/GameCenterModule/GameCenterPlatform.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace DorodEngine
{
namespace SocialPlatforms
{
namespace
{
ISocialPlatform_o* AsSocialPlatform(vo::Vo2ZozObject* platform) { return reinterpret_cast<ISocialPlatform_o*>(platform); }

// The platform held, as an object (interface calls take the object).
vo::Vo2ZozObject* ActiveObject() { return reinterpret_cast<vo::Vo2ZozObject*>(ActivePlatform_o::get_Instance()); }
} // namespace

ISocialPlatform_o* ActivePlatform_o::get_Instance()
{
    vo_Statics& statics = *vo_GetStatics();
    // The platform is made on the first read and then kept, so later reads share it until
    // ResetForTests drops it.
    if (statics._active == nullptr)
        statics._active = AsSocialPlatform(vo::New<GameCenter::GameCenterPlatform_o>());
    return statics._active;
}

void ActivePlatform_o::ResetForTests() { vo_GetStatics()->_active = nullptr; }
} // namespace SocialPlatforms

using namespace SocialPlatforms;

ISocialPlatform_o* Social_o::get_Active() { return ActivePlatform_o::get_Instance(); }

ILocalUser_o* Social_o::get_localUser()
{
    // The call goes through the interface table of whatever object is active. The slot constant
    // and the signature in the angle brackets must both match the interface's declaration; the
    // compiler checks neither against the other.
    return vo::CallInterface<ILocalUser_o*()>(ActiveObject(), ISocialPlatform_o::vo_Class(), kSocialSlotLocalUser);
}

void Social_o::ReportProgress(vo::Vo2ZozString* achievementID, double progress, SuccessCallback_o* callback)
{
    vo::CallInterface<void(vo::Vo2ZozString*, double, SuccessCallback_o*)>(
        ActiveObject(), ISocialPlatform_o::vo_Class(), kSocialSlotReportProgress, achievementID, progress, callback);
}

void Social_o::ReportScore(int64_t score, vo::Vo2ZozString* board, SuccessCallback_o* callback)
{
    vo::CallInterface<void(int64_t, vo::Vo2ZozString*, SuccessCallback_o*)>(
        ActiveObject(), ISocialPlatform_o::vo_Class(), kSocialSlotReportScore, score, board, callback);
}

void Social_o::ShowAchievementsUI()
{
    vo::CallInterface<void()>(ActiveObject(), ISocialPlatform_o::vo_Class(), kSocialSlotShowAchievementsUI);
}

void Social_o::ShowLeaderboardUI()
{
    vo::CallInterface<void()>(ActiveObject(), ISocialPlatform_o::vo_Class(), kSocialSlotShowLeaderboardUI);
}

namespace SocialPlatforms
{
namespace GameCenter
{
namespace
{
// 1970-01-01 00:00:00 plus whole seconds, with no time-zone conversion.
vo::DateTime GameCenterDateFromSeconds(int32_t seconds)
{
    // The product is formed in 64 bits, since 1600000000 seconds even doubled would overflow an
    // int32. Negative seconds give dates before 1970.
    return vo::DateTime::FromParts(1970, 1, 1, 0, 0, 0).Add(vo::TimeSpan{int64_t{seconds} * vo::kTicksPerSecond});
}

void GameCenterInfo(const char* text) { Debug_o::Log(reinterpret_cast<vo::Vo2ZozObject*>(vo::StringNew(text))); }

void GameCenterInfoObject(vo::Vo2ZozString* text) { Debug_o::Log(reinterpret_cast<vo::Vo2ZozObject*>(text)); }

// A null array counts as length 0, so index checks and loops need no null test of their own.
int32_t StoreLength(vo::Vo2ZozArray* array)
{
    return array == nullptr ? 0 : static_cast<int32_t>(array->maxLength);
}

// A leaderboard that is not null must be the module's own Leaderboard.
Leaderboard_o* AsLeaderboard(ILeaderboard_o* board)
{
    // Null passes through for the caller to handle. Other objects go through a checked cast,
    // because a script can implement the interface with a class that lacks the methods used here.
    if (board == nullptr)
        return nullptr;
    return reinterpret_cast<Leaderboard_o*>(
        vo::CastClass(reinterpret_cast<vo::Vo2ZozObject*>(board), Leaderboard_o::vo_Class()));
}

vo::Vo2ZozObject* AsObject(void* reference) { return static_cast<vo::Vo2ZozObject*>(reference); }
} // namespace

// The records' conversions ---------------------------------------------------

UserProfile_o* GcUserProfileData_v::ToUserProfile()
{
    // A friend flag counts just when it is exactly 1, unlike the nonzero tests of the achievement
    // records. The state is set to Offline whatever the record holds.
    return vo::New<UserProfile_o>(userName, userID, isFriend == 1, UserState::Offline, image);
}

Achievement_o* GcAchievementData_v::ToAchievement()
{
    return vo::New<Achievement_o>(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0,
                                  GameCenterDateFromSeconds(m_LastReportedDate));
}

AchievementDescription_o* GcAchievementDescriptionData_v::ToAchievementDescription()
{
    return vo::New<AchievementDescription_o>(m_Identifier, m_Title, m_Image, m_AchievedDescription,
                                             m_UnachievedDescription, m_Hidden != 0, m_Points);
}

Score_o* GcScoreData_v::ToScore()
{
    // Each half goes through uint32_t first so that a negative low half does not spread its sign
    // into the upper bits: low -1 with high 0 gives 4294967295, where sign extension would give
    // -1. The shift is done on an unsigned value because the high half may be negative.
    const int64_t value = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(m_ValueHigh)) << 32) |
                                               static_cast<uint64_t>(static_cast<uint32_t>(m_ValueLow)));
    return vo::New<Score_o>(m_Category, value, m_PlayerID, GameCenterDateFromSeconds(m_Date), m_FormattedValue, m_Rank);
}

namespace
{
ScoreArray* ToScoreArray(GcScoreDataArray* datas)
{
    // A null native array gives an empty managed one, so whoever receives the scores gets an array
    // in either case. The array is new on each call, unlike the kept profile and description
    // stores.
    const int32_t count = StoreLength(datas);
    ScoreArray* scores = ScoreArray::New(count);
    for (int32_t i = 0; i < count; ++i)
        scores->At(static_cast<uintptr_t>(i)) = reinterpret_cast<IScore_o*>(datas->At(static_cast<uintptr_t>(i)).ToScore());
    return scores;
}
} // namespace

// GcLeaderboard -------------------------------------------------------------

void GcLeaderboard_o::Constructor(Leaderboard_o* board) { m_GenericLeaderboard = board; }

void GcLeaderboard_o::Finalize()
{
    // The native holder is released through Dispose, the same call ResetForTests makes by hand.
    FinalizeWithNativeRelease(
        this, [](GcLeaderboard_o* self) { self->Dispose(); }, [](GcLeaderboard_o*) {});
}

// Compares references: two boards with the same id are still different boards.
bool GcLeaderboard_o::Contains(Leaderboard_o* board) { return m_GenericLeaderboard == board; }

void GcLeaderboard_o::SetScores(GcScoreDataArray* scoreDatas)
{
    // A query made without a leaderboard has nowhere to put results and drops them; the other
    // setters below do the same.
    if (m_GenericLeaderboard == nullptr)
        return;
    // Replaces the board's scores as a whole, so a script that kept the earlier array does not see
    // the new ones.
    m_GenericLeaderboard->SetScores(ToScoreArray(scoreDatas));
}

void GcLeaderboard_o::SetLocalScore(GcScoreData_v scoreData)
{
    if (m_GenericLeaderboard == nullptr)
        return;
    m_GenericLeaderboard->SetLocalUserScore(reinterpret_cast<IScore_o*>(scoreData.ToScore()));
}

void GcLeaderboard_o::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard_o::SetTitle(vo::Vo2ZozString* title)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetTitle(title);
}

// GameCenterPlatform: requests ----------------------------------------------

void GameCenterPlatform_o::Constructor() {}

ILocalUser_o* GameCenterPlatform_o::get_localUser()
{
    vo_Statics& statics = *vo_GetStatics();
    if (statics.s_LocalUser == nullptr)
        statics.s_LocalUser = vo::New<LocalUser_o>();
    // The placeholder id marks a user not yet filled in. Once it is replaced by the player's id,
    // later reads skip the native lookups in PopulateLocalUser; after that, a sign-in answer is
    // what refreshes the user. This also picks up a player who signed in without a script asking.
    if (Internal_Authenticated() && vo::StringTextEquals(statics.s_LocalUser->get_id(), vo::StringNew(kPlaceholderUserID)))
        PopulateLocalUser();
    return reinterpret_cast<ILocalUser_o*>(statics.s_LocalUser);
}

bool GameCenterPlatform_o::RequireAuthentication()
{
    // Goes through get_localUser, not the static, so that a player the service already knows is
    // filled in before the flag is read.
    ILocalUser_o* user = get_localUser();
    // Slot 1 of ILocalUser is the signed-in flag; the number has to follow the interface's
    // declaration.
    if (vo::CallInterface<bool()>(AsObject(user), ILocalUser_o::vo_Class(), 1))
        return true;
    GameCenterInfo("Game Center: the local user is not signed in; sign in first (Social.localUser.Authenticate)");
    return false;
}

// Fits a callback that takes a flag alone to the sign-in path, which answers with a flag and an
// error text. The relay object holds the script's callback and is the target of the delegate
// passed on, so both live as long as that delegate does.
void GameCenterPlatform_o::AuthenticateFlag(ILocalUser_o* user, SuccessCallback_o* callback)
{
    SignInFlagRelay_o* relay = vo::New<SignInFlagRelay_o>();
    relay->callback = callback;
    // The relay's method is found by name and parameter count; renaming Invoke or changing its
    // parameters breaks this lookup at run time, not at compile time.
    SignInCallback_o* wrapper =
        SignInCallback_o::New(reinterpret_cast<vo::Vo2ZozObject*>(relay), vo::ClassGetMethod(SignInFlagRelay_o::vo_Class(), "Invoke", 2));
    vo::CallInterface<void(ILocalUser_o*, SignInCallback_o*)>(AsObject(this), ISocialPlatform_o::vo_Class(),
                                                             kSocialSlotAuthenticateWithError, user, wrapper);
}

void GameCenterPlatform_o::AuthenticateWithError(ILocalUser_o*, SignInCallback_o* callback)
{
    // Stored before the native starts, so an answer given during the call finds it. There is one
    // slot: a second sign-in before the answer replaces the first callback, which is then not
    // called.
    vo_GetStatics()->s_SignInCallback = callback;
    Internal_Authenticate();
}

void GameCenterPlatform_o::LoadFriends(ILocalUser_o*, SuccessCallback_o* callback)
{
    // The pattern of the checked requests: a refusal is answered before the method returns, so a
    // script's callback may run inside its own call. A null callback is allowed and the request
    // then ends silently apart from the log line.
    if (!RequireAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(false);
        return;
    }
    // The callback travels with the native call instead of waiting in a static slot, so a second
    // request does not displace the first one's callback here, as it would for sign-in.
    Internal_LoadFriends(AsObject(callback));
}

void GameCenterPlatform_o::LoadUsers(StringArray* userIDs, UserProfilesCallback_o* callback)
{
    if (!RequireAuthentication())
    {
        // An empty array, not null, so that a callback may read the length without a check.
        if (callback != nullptr)
            callback->Invoke(UserProfileArray::New(0));
        return;
    }
    Internal_LoadUsers(userIDs, AsObject(callback));
}

void GameCenterPlatform_o::LoadAchievementDescriptions(AchievementDescriptionsCallback_o* callback)
{
    if (!RequireAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(AchievementDescriptionArray::New(0));
        return;
    }
    Internal_LoadAchievementDescriptions(AsObject(callback));
}

void GameCenterPlatform_o::LoadAchievements(AchievementsCallback_o* callback)
{
    if (!RequireAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(AchievementArray::New(0));
        return;
    }
    Internal_LoadAchievements(AsObject(callback));
}

void GameCenterPlatform_o::ReportProgress(vo::Vo2ZozString* achievementID, double progress, SuccessCallback_o* callback)
{
    if (!RequireAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(false);
        return;
    }
    Internal_ReportProgress(achievementID, progress, AsObject(callback));
}

void GameCenterPlatform_o::ReportScore(int64_t score, vo::Vo2ZozString* board, SuccessCallback_o* callback)
{
    if (!RequireAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(false);
        return;
    }
    Internal_ReportScore(score, board, AsObject(callback));
}

void GameCenterPlatform_o::LoadScoresById(vo::Vo2ZozString* board, ScoresCallback_o* callback)
{
    if (!RequireAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(ScoreArray::New(0));
        return;
    }
    Internal_LoadScores(board, AsObject(callback));
}

void GameCenterPlatform_o::LoadScoresFor(ILeaderboard_o* board, SuccessCallback_o* callback)
{
    if (!RequireAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(false);
        return;
    }
    Leaderboard_o* generic = AsLeaderboard(board);
    GcLeaderboard_o* query = vo::New<GcLeaderboard_o>(generic);
    // Kept in the static list so that IsLoading can find the query later. The list also holds on
    // to the query, so its finaliser does not release the native holder while results are still to
    // come.
    vo_GetStatics()->s_LeaderboardQueries->Add(query);
    vo::NullCheck(generic);
    StringArray* filter = generic->GetUserFilter();
    // An empty filter is passed as null, which is how the native is told that there is no filter.
    if (StoreLength(filter) == 0)
        filter = nullptr;
    vo::Vo2ZozObject* object = AsObject(board);
    // Slots 0, 1, 2 and 3 of ILeaderboard give the id, user scope, range and time scope. The
    // numbers and return types have to follow the interface's declaration; a wrong one would call
    // another getter.
    vo::Vo2ZozString* id = vo::CallInterface<vo::Vo2ZozString*()>(object, ILeaderboard_o::vo_Class(), 0);
    const int32_t from = vo::CallInterface<Range_v()>(object, ILeaderboard_o::vo_Class(), 2).from;
    const int32_t count = vo::CallInterface<Range_v()>(object, ILeaderboard_o::vo_Class(), 2).count;
    const UserScope userScope = vo::CallInterface<UserScope()>(object, ILeaderboard_o::vo_Class(), 1);
    const TimeScope timeScope = vo::CallInterface<TimeScope()>(object, ILeaderboard_o::vo_Class(), 3);
    query->Internal_LoadScores(id, from, count, filter, static_cast<int32_t>(userScope), static_cast<int32_t>(timeScope),
                               AsObject(callback));
}

bool GameCenterPlatform_o::IsLoading(ILeaderboard_o* board)
{
    if (!RequireAuthentication())
        return false;
    GcLeaderboardList* queries = vo_GetStatics()->s_LeaderboardQueries;
    // Searches from the oldest query and stops at the first match. A board loaded twice therefore
    // reports on its first query, not its latest.
    for (int32_t i = 0; i < queries->Count(); ++i)
    {
        Leaderboard_o* generic = AsLeaderboard(board);
        GcLeaderboard_o* query = queries->At(i);
        // The native is asked on each call, so the answer can change between two polls of the same
        // board.
        if (query->Contains(generic))
            return query->Loading();
    }
    return false;
}

void GameCenterPlatform_o::ShowAchievementsUI()
{
    if (RequireAuthentication())
        Internal_ShowAchievementsUI();
}

void GameCenterPlatform_o::ShowLeaderboardUI()
{
    if (RequireAuthentication())
        Internal_ShowLeaderboardUI();
}

void GameCenterPlatform_o::ShowLeaderboardUIFor(vo::Vo2ZozString* board, TimeScope timeScope)
{
    // Passed on without the sign-in check, so it reaches the native for a player who is not signed
    // in as well. The scope goes over as its number; Week is 1.
    Internal_ShowSpecificLeaderboardUI(board, static_cast<int32_t>(timeScope));
}

void GameCenterPlatform_o::ResetAllAchievements(SuccessCallback_o* callback)
{
    // The native takes no callback, so it waits in a static slot until
    // TriggerResetAchievementCallback. It is set before the native starts, and a second reset
    // replaces it. There is no sign-in check here.
    vo_GetStatics()->s_ResetCallback = callback;
    Internal_ResetAllAchievements();
}

void GameCenterPlatform_o::ShowDefaultAchievementBanner(bool value) { Internal_ShowDefaultAchievementBanner(value); }

ILeaderboard_o* GameCenterPlatform_o::CreateLeaderboard()
{
    return reinterpret_cast<ILeaderboard_o*>(vo::New<Leaderboard_o>());
}

IAchievement_o* GameCenterPlatform_o::CreateAchievement()
{
    return reinterpret_cast<IAchievement_o*>(vo::New<Achievement_o>());
}

// The error text is dropped, since the script's callback takes the flag alone.
void SignInFlagRelay_o::Invoke(bool success, vo::Vo2ZozString*) { vo::NullCheck(callback)->Invoke(success); }

// GameCenterPlatform: answers -----------------------------------------------

void GameCenterPlatform_o::PopulateLocalUser()
{
    // Changes the existing user in place, so references scripts already hold see the new values.
    // get_localUser must have made the user before; otherwise the null check raises.
    LocalUser_o* user = vo::NullCheck(vo_GetStatics()->s_LocalUser);
    user->SetAuthenticated(Internal_Authenticated());
    user->SetUserName(Internal_UserName());
    user->SetUserID(Internal_UserID());
    user->SetUnderage(Internal_Underage());
    user->SetImage(Internal_UserImage());
}

void GameCenterPlatform_o::AuthenticateCallbackWrapper(int32_t result, vo::Vo2ZozString* error)
{
    // Comes before the callback so that a script reading the local user inside it finds the name
    // and id filled in. It runs for a failed sign-in too, which brings the signed-in flag up to
    // date.
    PopulateLocalUser();
    vo_Statics& statics = *vo_GetStatics();
    // The slot is emptied after the answer, so a repeated answer from the service finds nobody to
    // call. Just a result of 1 counts as success.
    if (statics.s_SignInCallback != nullptr)
    {
        statics.s_SignInCallback->Invoke(result == 1, error);
        statics.s_SignInCallback = nullptr;
    }
}

// Takes the address of the static field so that it can put a new array there. When the size is
// unchanged the array stays, with its old entries, and scripts that were handed it see the next
// fill.
void GameCenterPlatform_o::ResizeProfileArray(UserProfileStore** array, int32_t size)
{
    // The null test is needed for size 0: a missing array also has length 0 and would otherwise be
    // left missing.
    if (*array == nullptr || StoreLength(*array) != size)
        *array = UserProfileStore::New(size);
}

void GameCenterPlatform_o::StoreInArray(UserProfileStore** array, GcUserProfileData_v data, int32_t number)
{
    // Before a Clear call has made room the length is 0, so a player stored too early is logged
    // and left out, not written.
    if (number < 0 || number >= StoreLength(*array))
    {
        GameCenterInfo("Game Center: a player's index is outside the list; the player is left out");
        return;
    }
    (*array)->At(static_cast<uintptr_t>(number)) = data.ToUserProfile();
}

void GameCenterPlatform_o::SafeSetUserImage(UserProfileStore** array, Texture2D_o* texture, int32_t number)
{
    if (number < 0 || number >= StoreLength(*array))
    {
        GameCenterInfo("Game Center: a player's image has an index outside the list");
        GameCenterInfoObject(vo::Concat("Game Center: image index ", number, ", players ", StoreLength(*array)));
        return;
    }
    // An index in range may still point at an empty slot, which raises: the player must be stored
    // before the image.
    vo::NullCheck((*array)->At(static_cast<uintptr_t>(number)))->SetImage(texture);
}

void GameCenterPlatform_o::ClearFriends(int32_t size) { ResizeProfileArray(&vo_GetStatics()->s_Friends, size); }
void GameCenterPlatform_o::SetFriends(GcUserProfileData_v data, int32_t number)
{
    StoreInArray(&vo_GetStatics()->s_Friends, data, number);
}
void GameCenterPlatform_o::SetFriendImage(Texture2D_o* texture, int32_t number)
{
    SafeSetUserImage(&vo_GetStatics()->s_Friends, texture, number);
}

void GameCenterPlatform_o::TriggerFriendsCallbackWrapper(SuccessCallback_o* callback, int32_t)
{
    vo_Statics& statics = *vo_GetStatics();
    // The user gets the store itself, not a copy. A later friends load of the same size overwrites
    // the list the user shows, while a different size makes a new array and leaves the user with
    // the old one until the next trigger.
    if (statics.s_Friends != nullptr)
        vo::NullCheck(statics.s_LocalUser)->SetFriends(reinterpret_cast<UserProfileArray*>(statics.s_Friends));
    if (callback != nullptr)
        callback->Invoke(true);
}

void GameCenterPlatform_o::ClearUsers(int32_t size) { ResizeProfileArray(&vo_GetStatics()->s_Users, size); }
void GameCenterPlatform_o::SetUser(GcUserProfileData_v data, int32_t number)
{
    StoreInArray(&vo_GetStatics()->s_Users, data, number);
}
void GameCenterPlatform_o::SetUserImage(Texture2D_o* texture, int32_t number)
{
    SafeSetUserImage(&vo_GetStatics()->s_Users, texture, number);
}

void GameCenterPlatform_o::TriggerUsersCallbackWrapper(UserProfilesCallback_o* callback)
{
    // Hands out the shared store, so a callback that keeps the array sees it change when a later
    // load has the same number of users.
    if (callback != nullptr)
        callback->Invoke(reinterpret_cast<UserProfileArray*>(vo_GetStatics()->s_Users));
}

void GameCenterPlatform_o::ClearAchievementDescriptions(int32_t size)
{
    vo_Statics& statics = *vo_GetStatics();
    // Same rule as for the profile arrays: an equal size keeps the array and its old entries, and
    // a null store is replaced even for size 0.
    if (statics.s_DescriptionCache == nullptr || StoreLength(statics.s_DescriptionCache) != size)
        statics.s_DescriptionCache = DescriptionStore::New(size);
}

void GameCenterPlatform_o::SetAchievementDescription(GcAchievementDescriptionData_v data, int32_t number)
{
    DescriptionStore* cache = vo::NullCheck(vo_GetStatics()->s_DescriptionCache);
    // Checked before the cast, which would turn -1 into a huge unsigned index. A bad index raises
    // here, whereas storing a player logs it and goes on.
    if (number < 0)
        vo::RaiseIndexOutOfRangeException();
    cache->At(static_cast<uintptr_t>(number)) = data.ToAchievementDescription();
}

void GameCenterPlatform_o::SetAchievementDescriptionImage(Texture2D_o* texture, int32_t number)
{
    DescriptionStore* cache = vo_GetStatics()->s_DescriptionCache;
    if (number < 0 || number >= StoreLength(cache))
    {
        GameCenterInfo("Game Center: an achievement description image has an index outside the list");
        return;
    }
    // The description must be stored before its image; an empty slot raises.
    vo::NullCheck(cache->At(static_cast<uintptr_t>(number)))->SetImage(texture);
}

void GameCenterPlatform_o::TriggerAchievementDescriptionCallback(AchievementDescriptionsCallback_o* callback)
{
    DescriptionStore* cache = vo_GetStatics()->s_DescriptionCache;
    if (callback == nullptr || cache == nullptr)
        return;
    // An empty load is logged but still answered, so the script learns that the request is over.
    if (StoreLength(cache) == 0)
        GameCenterInfo("Game Center: no achievement descriptions were returned");
    callback->Invoke(reinterpret_cast<AchievementDescriptionArray*>(cache));
}

void GameCenterPlatform_o::AchievementCallbackWrapper(AchievementsCallback_o* callback, GcAchievementDataArray* result)
{
    // Without a callback nobody would see the result, so the records are not converted.
    if (callback == nullptr)
        return;
    const int32_t count = StoreLength(result);
    if (count == 0)
        GameCenterInfo("Game Center: no achievements were returned");
    // A new array for each answer, unlike the descriptions' shared one, so a script may keep it. A
    // null result gives an empty array.
    AchievementArray* achievements = AchievementArray::New(count);
    for (int32_t i = 0; i < count; ++i)
        achievements->At(static_cast<uintptr_t>(i)) =
            reinterpret_cast<IAchievement_o*>(result->At(static_cast<uintptr_t>(i)).ToAchievement());
    callback->Invoke(achievements);
}

void GameCenterPlatform_o::ScoreLoaderCallbackWrapper(ScoresCallback_o* callback, GcScoreDataArray* result)
{
    if (callback != nullptr)
        callback->Invoke(ToScoreArray(result));
}

void GameCenterPlatform_o::ProgressCallbackWrapper(SuccessCallback_o* callback, int32_t success)
{
    // A nonzero value is success here and in the two wrappers below, whereas the sign-in answer
    // asks for exactly 1.
    if (callback != nullptr)
        callback->Invoke(success != 0);
}

void GameCenterPlatform_o::ScoreCallbackWrapper(SuccessCallback_o* callback, int32_t success)
{
    if (callback != nullptr)
        callback->Invoke(success != 0);
}

void GameCenterPlatform_o::LeaderboardCallbackWrapper(SuccessCallback_o* callback, int32_t success)
{
    if (callback != nullptr)
        callback->Invoke(success != 0);
}

void GameCenterPlatform_o::TriggerResetAchievementCallback(int32_t result)
{
    // The service answers with a result alone, so the callback comes from the slot
    // ResetAllAchievements filled.
    SuccessCallback_o* callback = vo_GetStatics()->s_ResetCallback;
    if (callback != nullptr)
        callback->Invoke(result != 0);
}

void GameCenterPlatform_o::ResetForTests()
{
    // Puts the statics back for the next test. The queries are disposed while the old list still
    // holds them; replacing the list first would lose the way to reach them.
    vo_Statics& statics = *vo_GetStatics();
    // The queries' native holders go as their finalisers would free them.
    for (int32_t i = 0; statics.s_LeaderboardQueries != nullptr && i < statics.s_LeaderboardQueries->Count(); ++i)
        statics.s_LeaderboardQueries->At(i)->Dispose();
    statics.s_SignInCallback = nullptr;
    // The stores become empty arrays, not null, so an index is out of range until a Clear call
    // makes room.
    statics.s_DescriptionCache = DescriptionStore::New(0);
    statics.s_Friends = UserProfileStore::New(0);
    statics.s_Users = UserProfileStore::New(0);
    statics.s_ResetCallback = nullptr;
    // The next read makes a user with the placeholder id again, which lets get_localUser fill it
    // in afresh.
    statics.s_LocalUser = nullptr;
    statics.s_LeaderboardQueries = GcLeaderboardList::New();
    ActivePlatform_o::ResetForTests();
}
} // namespace GameCenter
} // namespace SocialPlatforms
} // namespace DorodEngine
