// The game-centre social platform (namespace
// "DorodEngine.SocialPlatforms.GameCenter") and its facade: DorodEngine.Social
// forwards a script's requests through ISocialPlatform to the one platform
// ActivePlatform makes; GameCenterPlatform sends them to the shell's
// game-centre natives through internal calls and is answered by the shell
// calling its static methods by name (at once for data, a frame at a time for
// completions). GcLeaderboard is a leaderboard query's companion on the
// native side; the four Gc*Data value types are what the native side writes
// into managed memory.
//
// Threads: requests on the main thread; the data methods may run on the
// service's threads (attached); the managed side takes no locks.
#pragma once

#include "Managed/DorodEngine/GameCenterModule/SocialRecords.h"

#include <cstdint>

namespace DorodEngine
{
namespace SocialPlatforms
{
// The order of these members is part of the contract: a call through the interface names its
// target by position, and SocialPlatformSlot below repeats those positions by hand. A member
// added, removed or moved here needs the same change there, because the compiler doesn't compare
// the two lists. The two Authenticate overloads differ only in the callback type, so they are told
// apart by slot and not by name. GameCenterPlatform has to supply each member with the same
// parameters, since a caller such as LocalUser_o::Authenticate spells out the signature itself.
VO_MANAGED_INTERFACE(ISocialPlatform, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    METHOD(Public, ILocalUser_o*, get_localUser, ()),
    METHOD(Public, void, ReportProgress, (vo::Vo2ZozString * achievementID, double progress, SuccessCallback_o* callback)),
    METHOD(Public, void, ReportScore, (int64_t score, vo::Vo2ZozString* board, SuccessCallback_o* callback)),
    METHOD(Public, void, ShowAchievementsUI, ()),
    METHOD(Public, void, ShowLeaderboardUI, ()),
    METHOD(Public, void, Authenticate, (ILocalUser_o * user, SuccessCallback_o* callback)),
    METHOD(Public, void, Authenticate, (ILocalUser_o * user, SignInCallback_o* callback)));

// Slots of ISocialPlatform's members, in declaration order.
enum SocialPlatformSlot : int32_t
{
    // Counting starts at zero and property getters take a slot like other methods. A member
    // inserted between ReportScore and ShowAchievementsUI, for example, would take 3 and push the
    // later ones to 4, 5, 6 and 7; with stale numbers here, a call meant for ShowAchievementsUI
    // would reach the new member instead.
    kSocialSlotLocalUser = 0,
    kSocialSlotReportProgress = 1,
    kSocialSlotReportScore = 2,
    kSocialSlotShowAchievementsUI = 3,
    kSocialSlotShowLeaderboardUI = 4,
    // The overload taking a SuccessCallback_o, whose answer is only a flag.
    // LocalUser_o::Authenticate calls through this slot, and GameCenterPlatform implements it as
    // AuthenticateFlag, a C++ name that keeps the overloads apart while both stay Authenticate on
    // the managed side.
    kSocialSlotAuthenticate = 5,
    // The overload taking a SignInCallback_o, which also receives the error text. Using this
    // number with a SuccessCallback_o would hand the method a delegate of the wrong shape, and a
    // slot number carries no type that would stop it.
    kSocialSlotAuthenticateWithError = 6,
};

// Holds the one platform, made on first use.
VO_MANAGED_CLASS(ActivePlatform, vo::Object_o, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms",
                 vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Private, ISocialPlatform_o*, _active),
    STATIC_METHOD(Public | SpecialName, ISocialPlatform_o*, get_Instance, ()),
    // Tests: no platform held, the next use makes a new one.
    STATIC_METHOD(Public, void, ResetForTests, ()));
} // namespace SocialPlatforms

// Abstract and sealed together, with no constructor, make this a static class: there is nothing to
// instantiate and no state of its own. The parameters repeat those of ISocialPlatform so that a
// request can be passed on unchanged, which means a signature changed there has to change here
// too. Sign-in has no entry of its own; a script reaches it through the local user's Authenticate
// or through the platform that get_Active returns.
VO_MANAGED_CLASS(Social, vo::Object_o, kGameCenterModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_METHOD(Public | SpecialName, SocialPlatforms::ISocialPlatform_o*, get_Active, ()),
    STATIC_METHOD(Public | SpecialName, SocialPlatforms::ILocalUser_o*, get_localUser, ()),
    STATIC_METHOD(Public, void, ReportProgress,
                  (vo::Vo2ZozString * achievementID, double progress, SocialPlatforms::SuccessCallback_o* callback)),
    STATIC_METHOD(Public, void, ReportScore,
                  (int64_t score, vo::Vo2ZozString* board, SocialPlatforms::SuccessCallback_o* callback)),
    STATIC_METHOD(Public, void, ShowAchievementsUI, ()),
    STATIC_METHOD(Public, void, ShowLeaderboardUI, ()));

namespace SocialPlatforms
{
namespace GameCenter
{
// Because native code fills this record directly, the order and width of the fields form a layout
// shared with that code, and changing them on one side alone would put values in the wrong fields.
// The friend flag is a 32-bit integer here but a bool in UserProfile_o, so ToUserProfile has to
// convert it. No UserState is carried, though the full profile constructor takes one, so that
// value can't come from the record. SetFriends and SetUser receive the record by value together
// with an index.
VO_MANAGED_STRUCT(GcUserProfileData, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms.GameCenter",
                  vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, userName),
    FIELD(Public, vo::Vo2ZozString*, userID),
    FIELD(Public, int32_t, isFriend),
    FIELD(Public, Texture2D_o*, image),
    CPP(UserProfile_o* ToUserProfile();));
// Both flags and the date are 32-bit integers, while Achievement_o holds bools and a vo::DateTime,
// so ToAchievement converts rather than copies them. The percentage and the completed flag travel
// separately, and neither is derived from the other in the record. Unlike profiles, which come one
// per call, these arrive as one whole array together with the script's callback in
// AchievementCallbackWrapper.
VO_MANAGED_STRUCT(GcAchievementData, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms.GameCenter",
                  vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, m_Identifier),
    FIELD(Public, double, m_PercentCompleted),
    FIELD(Public, int32_t, m_Completed),
    FIELD(Public, int32_t, m_Hidden),
    FIELD(Public, int32_t, m_LastReportedDate),
    CPP(Achievement_o* ToAchievement();));
// The fields follow the parameter order of the AchievementDescription_o constructor: identifier,
// title, image, the two texts, hidden, points. Four of them are strings of the same type, so
// swapping two would still compile and show the wrong text. The image may also come apart from the
// record, through SetAchievementDescriptionImage, which is why a description's image can be
// replaced after construction.
VO_MANAGED_STRUCT(GcAchievementDescriptionData, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms.GameCenter",
                  vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, m_Identifier),
    FIELD(Public, vo::Vo2ZozString*, m_Title),
    FIELD(Public, Texture2D_o*, m_Image),
    FIELD(Public, vo::Vo2ZozString*, m_AchievedDescription),
    FIELD(Public, vo::Vo2ZozString*, m_UnachievedDescription),
    FIELD(Public, int32_t, m_Hidden),
    FIELD(Public, int32_t, m_Points),
    CPP(AchievementDescription_o* ToAchievementDescription();));
// Score_o keeps a 64-bit value, which travels here as two signed 32-bit halves. A score of
// 5000000000 is high 1 and low 705032704, as 1 * 4294967296 + 705032704. A score of 3000000000 has
// high 0 and a low half that reads as -1294967296, so the low half has to be widened as unsigned
// when the two are joined. The formatted text comes before the player ID here but after the user
// ID in the Score_o constructor; both are strings, so the compiler won't notice a mix-up.
VO_MANAGED_STRUCT(GcScoreData, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms.GameCenter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, m_Category),
    FIELD(Public, int32_t, m_ValueLow),
    FIELD(Public, int32_t, m_ValueHigh),
    FIELD(Public, int32_t, m_Date),
    FIELD(Public, vo::Vo2ZozString*, m_FormattedValue),
    FIELD(Public, vo::Vo2ZozString*, m_PlayerID),
    FIELD(Public, int32_t, m_Rank),
    CPP(Score_o* ToScore();));

using GcAchievementDataArray = vo::Array<GcAchievementData_v>;
using GcScoreDataArray = vo::Array<GcScoreData_v>;

// A leaderboard query's companion: the native query's handle (zero until
// the native side stores it, zero again after Dispose) and the leaderboard
// the results go to. Its finaliser disposes the native query.
VO_MANAGED_CLASS(GcLeaderboard, vo::Object_o, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms.GameCenter",
                 vo::kClassPublic,
    FIELD(Private, intptr_t, m_InternalLeaderboard),
    FIELD(Private, Leaderboard_o*, m_GenericLeaderboard),
    CTOR(Public, (Leaderboard_o * board)),
    METHOD(Protected | Virtual, void, Finalize, ()),
    METHOD(Public, bool, Contains, (Leaderboard_o * board)),
    METHOD(Public, void, SetScores, (GcScoreDataArray * scoreDatas)),
    METHOD(Public, void, SetLocalScore, (GcScoreData_v scoreData)),
    METHOD(Public, void, SetMaxRange, (uint32_t maxRange)),
    METHOD(Public, void, SetTitle, (vo::Vo2ZozString * title)),
    EXTERN(Public, void, Internal_LoadScores,
           (vo::Vo2ZozString*, int32_t, int32_t, StringArray*, int32_t, int32_t, vo::Vo2ZozObject*),
           "DorodEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores(System.String,System.Int32,"
           "System.Int32,System.String[],System.Int32,System.Int32,System.Object)"),
    EXTERN(Public, bool, Loading, (), "DorodEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading()"),
    EXTERN(Public, void, Dispose, (), "DorodEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose()"));

using GcLeaderboardList = vo::List<GcLeaderboard_o*>;
using UserProfileStore = vo::Array<UserProfile_o*>;
using DescriptionStore = vo::Array<AchievementDescription_o*>;

// Declares one private static native of GameCenterPlatform and the full name it is bound by. The
// prefix is joined to FullName as adjacent string literals, so FullName must itself be a literal.
// It repeats the method name and the managed parameter types, with no spaces after the commas:
// Params of (int64_t, vo::Vo2ZozString*, vo::Vo2ZozObject*) goes with
// (System.Int64,System.String,System.Object). Nothing checks the text against Name and Params, so
// they have to be changed together.
#define DOROD_GC_EXTERN(Return, Name, Params, FullName) \
    STATIC_EXTERN(Private, Return, Name, Params, "DorodEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" FullName)

// The answers are static methods, so what they fill is static and shared by all instances. Most
// requests pass their callback through the native call and get it back with the answer;
// Internal_Authenticate and Internal_ResetAllAchievements take no arguments, so those callbacks
// wait in s_SignInCallback and s_ResetCallback, one field each. Friends, users and descriptions
// arrive in steps: a Clear method with the size, Set methods by index, then the Trigger method
// that answers the script. The profile helpers take the array's address because an array has a
// fixed length, and resizing means putting another one in the field.
VO_MANAGED_CLASS(GameCenterPlatform, vo::Object_o, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms.GameCenter",
                 vo::kClassPublic,
    INTERFACES(ISocialPlatform_o),
    STATIC_FIELD(Private, SignInCallback_o*, s_SignInCallback),
    STATIC_FIELD(Private, DescriptionStore*, s_DescriptionCache, DescriptionStore::New(0)),
    STATIC_FIELD(Private, UserProfileStore*, s_Friends, UserProfileStore::New(0)),
    STATIC_FIELD(Private, UserProfileStore*, s_Users, UserProfileStore::New(0)),
    STATIC_FIELD(Private, SuccessCallback_o*, s_ResetCallback),
    STATIC_FIELD(Private, LocalUser_o*, s_LocalUser),
    STATIC_FIELD(Private, GcLeaderboardList*, s_LeaderboardQueries, GcLeaderboardList::New()),
    CTOR(Public, ()),

    // ISocialPlatform and the platform's other requests.
    METHOD(DOROD_SOCIAL_GET, ILocalUser_o*, get_localUser, ()),
    METHOD(DOROD_SOCIAL_IMPL, void, ReportProgress,
           (vo::Vo2ZozString * achievementID, double progress, SuccessCallback_o* callback)),
    METHOD(DOROD_SOCIAL_IMPL, void, ReportScore, (int64_t score, vo::Vo2ZozString* board, SuccessCallback_o* callback)),
    METHOD(DOROD_SOCIAL_IMPL, void, ShowAchievementsUI, ()),
    METHOD(DOROD_SOCIAL_IMPL, void, ShowLeaderboardUI, ()),
    METHOD_AS(DOROD_SOCIAL_IMPL, void, AuthenticateFlag, Authenticate, (ILocalUser_o * user, SuccessCallback_o* callback)),
    METHOD_AS(DOROD_SOCIAL_IMPL, void, AuthenticateWithError, Authenticate,
              (ILocalUser_o * user, SignInCallback_o* callback)),
    METHOD(Public, void, LoadFriends, (ILocalUser_o * user, SuccessCallback_o* callback)),
    METHOD(Public, void, LoadUsers, (StringArray * userIDs, UserProfilesCallback_o* callback)),
    METHOD(Public, void, LoadAchievementDescriptions, (AchievementDescriptionsCallback_o * callback)),
    METHOD(Public, void, LoadAchievements, (AchievementsCallback_o * callback)),
    METHOD_AS(Public, void, LoadScoresById, LoadScores, (vo::Vo2ZozString * board, ScoresCallback_o* callback)),
    METHOD_AS(Public, void, LoadScoresFor, LoadScores, (ILeaderboard_o * board, SuccessCallback_o* callback)),
    METHOD(Public, bool, IsLoading, (ILeaderboard_o * board)),
    METHOD_AS(Public, void, ShowLeaderboardUIFor, ShowLeaderboardUI, (vo::Vo2ZozString * board, TimeScope timeScope)),
    METHOD(Public, void, ResetAllAchievements, (SuccessCallback_o * callback)),
    STATIC_METHOD(Public, void, ShowDefaultAchievementBanner, (bool value)),
    METHOD(Public, ILeaderboard_o*, CreateLeaderboard, ()),
    METHOD(Public, IAchievement_o*, CreateAchievement, ()),
    METHOD(Private, bool, RequireAuthentication, ()),

    // The answers the native side calls by name.
    STATIC_METHOD(Private, void, AuthenticateCallbackWrapper, (int32_t result, vo::Vo2ZozString* error)),
    STATIC_METHOD(Private, void, ClearFriends, (int32_t size)),
    STATIC_METHOD(Private, void, SetFriends, (GcUserProfileData_v data, int32_t number)),
    STATIC_METHOD(Private, void, SetFriendImage, (Texture2D_o * texture, int32_t number)),
    STATIC_METHOD(Private, void, TriggerFriendsCallbackWrapper, (SuccessCallback_o * callback, int32_t result)),
    STATIC_METHOD(Private, void, ClearUsers, (int32_t size)),
    STATIC_METHOD(Private, void, SetUser, (GcUserProfileData_v data, int32_t number)),
    STATIC_METHOD(Private, void, SetUserImage, (Texture2D_o * texture, int32_t number)),
    STATIC_METHOD(Private, void, TriggerUsersCallbackWrapper, (UserProfilesCallback_o * callback)),
    STATIC_METHOD(Private, void, ClearAchievementDescriptions, (int32_t size)),
    STATIC_METHOD(Private, void, SetAchievementDescription, (GcAchievementDescriptionData_v data, int32_t number)),
    STATIC_METHOD(Private, void, SetAchievementDescriptionImage, (Texture2D_o * texture, int32_t number)),
    STATIC_METHOD(Private, void, TriggerAchievementDescriptionCallback, (AchievementDescriptionsCallback_o * callback)),
    STATIC_METHOD(Private, void, AchievementCallbackWrapper,
                  (AchievementsCallback_o * callback, GcAchievementDataArray* result)),
    STATIC_METHOD(Private, void, ProgressCallbackWrapper, (SuccessCallback_o * callback, int32_t success)),
    STATIC_METHOD(Private, void, ScoreCallbackWrapper, (SuccessCallback_o * callback, int32_t success)),
    STATIC_METHOD(Private, void, ScoreLoaderCallbackWrapper, (ScoresCallback_o * callback, GcScoreDataArray* result)),
    STATIC_METHOD(Private, void, LeaderboardCallbackWrapper, (SuccessCallback_o * callback, int32_t success)),
    STATIC_METHOD(Private, void, TriggerResetAchievementCallback, (int32_t result)),
    STATIC_METHOD(Private, void, PopulateLocalUser, ()),
    STATIC_METHOD(Private, void, SafeSetUserImage, (UserProfileStore * *array, Texture2D_o* texture, int32_t number)),
    STATIC_METHOD(Private, void, ResizeProfileArray, (UserProfileStore * *array, int32_t size)),
    STATIC_METHOD(Private, void, StoreInArray, (UserProfileStore * *array, GcUserProfileData_v data, int32_t number)),
    // Tests: the statics back to their starting values.
    STATIC_METHOD(Public, void, ResetForTests, ()),

    DOROD_GC_EXTERN(void, Internal_Authenticate, (), "Internal_Authenticate()"),
    DOROD_GC_EXTERN(bool, Internal_Authenticated, (), "Internal_Authenticated()"),
    DOROD_GC_EXTERN(vo::Vo2ZozString*, Internal_UserName, (), "Internal_UserName()"),
    DOROD_GC_EXTERN(vo::Vo2ZozString*, Internal_UserID, (), "Internal_UserID()"),
    DOROD_GC_EXTERN(bool, Internal_Underage, (), "Internal_Underage()"),
    DOROD_GC_EXTERN(Texture2D_o*, Internal_UserImage, (), "Internal_UserImage()"),
    DOROD_GC_EXTERN(void, Internal_LoadFriends, (vo::Vo2ZozObject*), "Internal_LoadFriends(System.Object)"),
    DOROD_GC_EXTERN(void, Internal_LoadAchievementDescriptions, (vo::Vo2ZozObject*),
                    "Internal_LoadAchievementDescriptions(System.Object)"),
    DOROD_GC_EXTERN(void, Internal_LoadAchievements, (vo::Vo2ZozObject*), "Internal_LoadAchievements(System.Object)"),
    DOROD_GC_EXTERN(void, Internal_ReportProgress, (vo::Vo2ZozString*, double, vo::Vo2ZozObject*),
                    "Internal_ReportProgress(System.String,System.Double,System.Object)"),
    DOROD_GC_EXTERN(void, Internal_ReportScore, (int64_t, vo::Vo2ZozString*, vo::Vo2ZozObject*),
                    "Internal_ReportScore(System.Int64,System.String,System.Object)"),
    DOROD_GC_EXTERN(void, Internal_LoadScores, (vo::Vo2ZozString*, vo::Vo2ZozObject*),
                    "Internal_LoadScores(System.String,System.Object)"),
    DOROD_GC_EXTERN(void, Internal_ShowAchievementsUI, (), "Internal_ShowAchievementsUI()"),
    DOROD_GC_EXTERN(void, Internal_ShowLeaderboardUI, (), "Internal_ShowLeaderboardUI()"),
    DOROD_GC_EXTERN(void, Internal_LoadUsers, (StringArray*, vo::Vo2ZozObject*),
                    "Internal_LoadUsers(System.String[],System.Object)"),
    DOROD_GC_EXTERN(void, Internal_ResetAllAchievements, (), "Internal_ResetAllAchievements()"),
    DOROD_GC_EXTERN(void, Internal_ShowDefaultAchievementBanner, (bool), "Internal_ShowDefaultAchievementBanner(System.Boolean)"),
    DOROD_GC_EXTERN(void, Internal_ShowSpecificLeaderboardUI, (vo::Vo2ZozString*, int32_t),
                    "Internal_ShowSpecificLeaderboardUI(System.String,System.Int32)"));

// The sign-in callback that drops the error text and hands the flag on.
VO_MANAGED_CLASS(SignInFlagRelay, vo::Object_o, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms.GameCenter",
                 vo::kClassSealed,
    FIELD(Public, SuccessCallback_o*, callback),
    METHOD(Public, void, Invoke, (bool success, vo::Vo2ZozString* error)));
} // namespace GameCenter
} // namespace SocialPlatforms
} // namespace DorodEngine
