// The social API's records (namespace "DorodEngine.SocialPlatforms"): the
// local player, other players, achievements, their descriptions, scores and
// leaderboard queries, the value types and enumerations they use, the
// interfaces game scripts see them through and the callback types of the
// platform's requests. Data and defaults only; the platform fills them.
#pragma once

#include "Managed/DorodEngine/GameCenterModule/GameCenterModule.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

#include <cstdint>

// System.DateTime as a field, parameter and result type of managed members.
template <> struct vo::ClassOfTraits<vo::DateTime>
{
    // This must stand ahead of the first member declaration that names vo::DateTime, such as
    // get_lastReportedDate in IAchievement. C++ does not allow a template to be specialized after
    // it has already been instantiated for the same type.
    static ClassInfo* Get() { return vo::corlib::DateTime(); }
};

namespace DorodEngine
{
namespace SocialPlatforms
{
// The fixed texts of the records' defaults: one value each for the three
// that several records share.
extern const char* const kPlaceholderUserID;
// Without extern, a constant pointer at namespace scope would be private to each including source
// file and would need its text here. As declared, all includers share one definition.
extern const char* const kPlaceholderUserName;
extern const char* const kPlaceholderLeaderboard;
extern const char* const kPlaceholderAchievementID;
extern const char* const kPlaceholderFormattedValue;

// The numbers are part of the contract, because compiled scripts carry enum values as plain
// integers; append new values rather than renumbering. A zeroed field reads as Global.
VO_MANAGED_ENUM(UserScope, int32_t, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    VALUE(Global, 0), VALUE(FriendsOnly, 1));
// Zero is Today, not the widest choice, so a query meant to cover all time has to hold AllTime (2)
// explicitly.
VO_MANAGED_ENUM(TimeScope, int32_t, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    VALUE(Today, 0), VALUE(Week, 1), VALUE(AllTime, 2));
// Every profile this module makes is Offline (3): the service tells nothing
// of a player's presence.
VO_MANAGED_ENUM(UserState, int32_t, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    VALUE(Online, 0), VALUE(OnlineAndAway, 1), VALUE(OnlineAndBusy, 2), VALUE(Offline, 3), VALUE(Playing, 4));

// A band of ranks: the first (counted from 1) and how many.
VO_MANAGED_STRUCT(Range, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, int32_t, from),
    FIELD(Public, int32_t, count));
// Two 4-byte fields give 4 + 4 = 8 bytes with no padding. A third or a wider field stops the build
// here instead of shifting what the receiver of a by-value range reads. As an example, ranks 11 to
// 20 are from = 11, count = 10.
static_assert(sizeof(Range_v) == 8, "a range crosses as two 32-bit integers");

// Getters only: code that holds a profile through this interface cannot change it. The setters and
// the image are members of UserProfile, so whoever needs them must hold the class.
VO_MANAGED_INTERFACE(IUserProfile, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    METHOD(Public, vo::Vo2ZozString*, get_userName, ()),
    METHOD(Public, vo::Vo2ZozString*, get_id, ()),
    METHOD(Public, bool, get_isFriend, ()),
    METHOD(Public, UserState, get_state, ()));
// Only the id and the percentage can be written through the interface. Completion is a separate
// flag, kept by Achievement in its own field beside the percentage, so read get_completed rather
// than comparing the percentage with 100.
VO_MANAGED_INTERFACE(IAchievement, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    METHOD(Public, vo::Vo2ZozString*, get_id, ()),
    METHOD(Public, void, set_id, (vo::Vo2ZozString * value)),
    METHOD(Public, double, get_percentCompleted, ()),
    METHOD(Public, void, set_percentCompleted, (double value)),
    METHOD(Public, bool, get_completed, ()),
    METHOD(Public, bool, get_hidden, ()),
    METHOD(Public, vo::DateTime, get_lastReportedDate, ()));
// The id is the one writable property. The image is left out of the interface and is reached
// through AchievementDescription.
VO_MANAGED_INTERFACE(IAchievementDescription, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    METHOD(Public, vo::Vo2ZozString*, get_id, ()),
    METHOD(Public, void, set_id, (vo::Vo2ZozString * value)),
    METHOD(Public, vo::Vo2ZozString*, get_title, ()),
    METHOD(Public, vo::Vo2ZozString*, get_achievedDescription, ()),
    METHOD(Public, vo::Vo2ZozString*, get_unachievedDescription, ()),
    METHOD(Public, bool, get_hidden, ()),
    METHOD(Public, int32_t, get_points, ()));
// Shows only the board and the raw value. Rank, date, user and formatted text are members of
// Score, so code given an IScore_o has to get to the class to read them.
VO_MANAGED_INTERFACE(IScore, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    METHOD(Public, vo::Vo2ZozString*, get_leaderboardID, ()),
    METHOD(Public, void, set_leaderboardID, (vo::Vo2ZozString * value)),
    METHOD(Public, int64_t, get_value, ()),
    METHOD(Public, void, set_value, (int64_t value)));
// Covers the question and not the answer: which board, whose scores, which ranks and which period.
// It is read-only; the setters and the loaded results are on Leaderboard.
VO_MANAGED_INTERFACE(ILeaderboard, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    METHOD(Public, vo::Vo2ZozString*, get_id, ()),
    METHOD(Public, UserScope, get_userScope, ()),
    METHOD(Public, Range_v, get_range, ()),
    METHOD(Public, TimeScope, get_timeScope, ()));

using UserProfileArray = vo::Array<IUserProfile_o*>;
using AchievementArray = vo::Array<IAchievement_o*>;
using AchievementDescriptionArray = vo::Array<IAchievementDescription_o*>;
using ScoreArray = vo::Array<IScore_o*>;
using StringArray = vo::Array<vo::Vo2ZozString*>;

// The callbacks of the platform's requests: a success flag; a flag and an
// error text (sign-in); the loaded arrays.
VO_MANAGED_DELEGATE(SuccessCallback, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
                    void(bool));
// ILocalUser's Authenticate takes a SuccessCallback instead, which has no place for the text, so a
// caller signing in through that interface receives the flag alone.
VO_MANAGED_DELEGATE(SignInCallback, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
                    void(bool, vo::Vo2ZozString*));
// The array type is the one LocalUser's SetFriends takes, so loaded profiles can be stored as
// friends without being copied into another array.
VO_MANAGED_DELEGATE(UserProfilesCallback, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
                    void(UserProfileArray*));
// Elements are typed as the interface, so a receiver sees the members of IAchievement and needs a
// cast for anything more.
VO_MANAGED_DELEGATE(AchievementsCallback, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
                    void(AchievementArray*));
// Descriptions arrive apart from the player's progress. The id is the only text that IAchievement
// and IAchievementDescription both carry, and so the one to match them by.
VO_MANAGED_DELEGATE(AchievementDescriptionsCallback, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms",
                    vo::kClassPublic, void(AchievementDescriptionArray*));
// The same array type as Leaderboard's SetScores takes and get_scores returns.
VO_MANAGED_DELEGATE(ScoresCallback, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
                    void(ScoreArray*));

// Extends IUserProfile, so a local user can be passed wherever a profile is expected. Friends and
// the underage flag are not part of it; they are read from LocalUser.
VO_MANAGED_INTERFACE(ILocalUser, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    INTERFACES(IUserProfile_o),
    METHOD(Public, void, Authenticate, (SuccessCallback_o * callback)),
    METHOD(Public, bool, get_authenticated, ()));

// Flags of a method that fulfils an interface but is closed to overriding: the runtime requires
// interface implementations to be Virtual, NewSlot keeps the method from overriding a base method
// of the same signature, and Final stops derived classes. The parentheses keep the flags together
// as one value wherever the macro is expanded.
#define DOROD_SOCIAL_IMPL (Public | Virtual | NewSlot | Final)
// The same set plus SpecialName, which marks property accessors. It serves setters as well as
// getters, for example Achievement's set_id.
#define DOROD_SOCIAL_GET (Public | Virtual | NewSlot | Final | SpecialName)

// The fields are protected so that LocalUser, which derives from this class, can reach them. The
// interface getters are Final, so a derived class changes what they answer through the fields, not
// by overriding. ToString is Virtual without NewSlot, because it takes over the slot inherited
// from Object.
VO_MANAGED_CLASS(UserProfile, vo::Object_o, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    INTERFACES(IUserProfile_o),
    FIELD(Protected, vo::Vo2ZozString*, m_UserName),
    FIELD(Protected, vo::Vo2ZozString*, m_ID),
    FIELD(Protected, bool, m_IsFriend),
    FIELD(Protected, UserState, m_State),
    FIELD(Protected, Texture2D_o*, m_Image),
    CTOR(Public, ()),
    CTOR(Public, (vo::Vo2ZozString * name, vo::Vo2ZozString* id, bool friendFlag, UserState state, Texture2D_o* image)),
    METHOD(DOROD_SOCIAL_GET, vo::Vo2ZozString*, get_userName, ()),
    METHOD(DOROD_SOCIAL_GET, vo::Vo2ZozString*, get_id, ()),
    METHOD(DOROD_SOCIAL_GET, bool, get_isFriend, ()),
    METHOD(DOROD_SOCIAL_GET, UserState, get_state, ()),
    METHOD(Public | SpecialName, Texture2D_o*, get_image, ()),
    METHOD(Public, void, SetUserName, (vo::Vo2ZozString * name)),
    METHOD(Public, void, SetUserID, (vo::Vo2ZozString * id)),
    METHOD(Public, void, SetImage, (Texture2D_o * image)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));

// IUserProfile is already fulfilled by the base class, so only the two members that ILocalUser
// adds are implemented here. Authenticate uses the flag set without SpecialName because it is an
// ordinary method, not an accessor. The three Set methods are not on the interface, so they are
// out of reach for code that holds an ILocalUser_o.
VO_MANAGED_CLASS(LocalUser, UserProfile_o, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    INTERFACES(ILocalUser_o),
    FIELD(Private, UserProfileArray*, m_Friends),
    FIELD(Private, bool, m_Authenticated),
    FIELD(Private, bool, m_Underage),
    CTOR(Public, ()),
    METHOD(DOROD_SOCIAL_IMPL, void, Authenticate, (SuccessCallback_o * callback)),
    METHOD(DOROD_SOCIAL_GET, bool, get_authenticated, ()),
    METHOD(Public | SpecialName, bool, get_underage, ()),
    METHOD(Public | SpecialName, UserProfileArray*, get_friends, ()),
    METHOD(Public, void, SetFriends, (UserProfileArray * friends)),
    METHOD(Public, void, SetAuthenticated, (bool value)),
    METHOD(Public, void, SetUnderage, (bool value)));

// The completed and hidden flags and the report date have no setters, so a caller can supply them
// only through the five-argument constructor. The shorter constructors leave them without a value
// from the caller, while id and percentage can still be changed afterwards.
VO_MANAGED_CLASS(Achievement, vo::Object_o, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    INTERFACES(IAchievement_o),
    FIELD(Private, bool, m_Completed),
    FIELD(Private, bool, m_Hidden),
    FIELD(Private, vo::DateTime, m_LastReportedDate),
    FIELD(Private, vo::Vo2ZozString*, m_Id),
    FIELD(Private, double, m_PercentCompleted),
    CTOR(Public, (vo::Vo2ZozString * id, double percentCompleted, bool completed, bool hidden,
                  vo::DateTime lastReportedDate)),
    CTOR(Public, (vo::Vo2ZozString * id, double percent)),
    CTOR(Public, ()),
    METHOD(DOROD_SOCIAL_GET, vo::Vo2ZozString*, get_id, ()),
    METHOD(DOROD_SOCIAL_GET, void, set_id, (vo::Vo2ZozString * value)),
    METHOD(DOROD_SOCIAL_GET, double, get_percentCompleted, ()),
    METHOD(DOROD_SOCIAL_GET, void, set_percentCompleted, (double value)),
    METHOD(DOROD_SOCIAL_GET, bool, get_completed, ()),
    METHOD(DOROD_SOCIAL_GET, bool, get_hidden, ()),
    METHOD(DOROD_SOCIAL_GET, vo::DateTime, get_lastReportedDate, ()),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));

// The one constructor takes all seven values. Title, achieved and unachieved text share a type, so
// swapped arguments still compile; keep the order in mind when calling it. After construction only
// the id and the image can be replaced.
VO_MANAGED_CLASS(AchievementDescription, vo::Object_o, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms",
                 vo::kClassPublic,
    INTERFACES(IAchievementDescription_o),
    FIELD(Private, vo::Vo2ZozString*, m_Title),
    FIELD(Private, Texture2D_o*, m_Image),
    FIELD(Private, vo::Vo2ZozString*, m_AchievedDescription),
    FIELD(Private, vo::Vo2ZozString*, m_UnachievedDescription),
    FIELD(Private, bool, m_Hidden),
    FIELD(Private, int32_t, m_Points),
    FIELD(Private, vo::Vo2ZozString*, m_Id),
    CTOR(Public, (vo::Vo2ZozString * id, vo::Vo2ZozString* title, Texture2D_o* image, vo::Vo2ZozString* achieved,
                  vo::Vo2ZozString* unachieved, bool hidden, int32_t points)),
    METHOD(DOROD_SOCIAL_GET, vo::Vo2ZozString*, get_id, ()),
    METHOD(DOROD_SOCIAL_GET, void, set_id, (vo::Vo2ZozString * value)),
    METHOD(DOROD_SOCIAL_GET, vo::Vo2ZozString*, get_title, ()),
    METHOD(DOROD_SOCIAL_GET, vo::Vo2ZozString*, get_achievedDescription, ()),
    METHOD(DOROD_SOCIAL_GET, vo::Vo2ZozString*, get_unachievedDescription, ()),
    METHOD(DOROD_SOCIAL_GET, bool, get_hidden, ()),
    METHOD(DOROD_SOCIAL_GET, int32_t, get_points, ()),
    METHOD(Public | SpecialName, Texture2D_o*, get_image, ()),
    METHOD(Public, void, SetImage, (Texture2D_o * image)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));

// The short constructor takes a board and a value; the long one also takes what a loaded entry
// carries. Date, formatted text, user and rank have no setters. The value is 64 bits wide, so
// 3000000000 fits although it exceeds the 32-bit maximum of 2147483647; do not narrow it on the
// way.
VO_MANAGED_CLASS(Score, vo::Object_o, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    INTERFACES(IScore_o),
    FIELD(Private, vo::DateTime, m_Date),
    FIELD(Private, vo::Vo2ZozString*, m_FormattedValue),
    FIELD(Private, vo::Vo2ZozString*, m_UserID),
    FIELD(Private, int32_t, m_Rank),
    FIELD(Private, vo::Vo2ZozString*, m_LeaderboardID),
    FIELD(Private, int64_t, m_Value),
    CTOR(Public, (vo::Vo2ZozString * leaderboardID, int64_t value)),
    CTOR(Public, (vo::Vo2ZozString * leaderboardID, int64_t value, vo::Vo2ZozString* userID, vo::DateTime date,
                  vo::Vo2ZozString* formattedValue, int32_t rank)),
    METHOD(DOROD_SOCIAL_GET, vo::Vo2ZozString*, get_leaderboardID, ()),
    METHOD(DOROD_SOCIAL_GET, void, set_leaderboardID, (vo::Vo2ZozString * value)),
    METHOD(DOROD_SOCIAL_GET, int64_t, get_value, ()),
    METHOD(DOROD_SOCIAL_GET, void, set_value, (int64_t value)),
    METHOD(Public | SpecialName, vo::DateTime, get_date, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_formattedValue, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_userID, ()),
    METHOD(Public | SpecialName, int32_t, get_rank, ()),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));

// Holds a query and its results in one object: id, scopes, range and user filter describe what to
// load, while scores, title, maximum range and the local user's score are stored through the Set
// methods. The query getters are virtual because ILeaderboard declares them; their setters are
// plain members because it does not. Changing a query property therefore needs the class, not the
// interface.
VO_MANAGED_CLASS(Leaderboard, vo::Object_o, kGameCenterModuleAssembly, "DorodEngine.SocialPlatforms", vo::kClassPublic,
    INTERFACES(ILeaderboard_o),
    FIELD(Private, bool, m_Loading),
    FIELD(Private, IScore_o*, m_LocalUserScore),
    FIELD(Private, uint32_t, m_MaxRange),
    FIELD(Private, ScoreArray*, m_Scores),
    FIELD(Private, vo::Vo2ZozString*, m_Title),
    FIELD(Private, StringArray*, m_UserIDs),
    FIELD(Private, vo::Vo2ZozString*, m_Id),
    FIELD(Private, UserScope, m_UserScope),
    FIELD(Private, Range_v, m_Range),
    FIELD(Private, TimeScope, m_TimeScope),
    CTOR(Public, ()),
    METHOD(DOROD_SOCIAL_GET, vo::Vo2ZozString*, get_id, ()),
    METHOD(DOROD_SOCIAL_GET, UserScope, get_userScope, ()),
    METHOD(DOROD_SOCIAL_GET, Range_v, get_range, ()),
    METHOD(DOROD_SOCIAL_GET, TimeScope, get_timeScope, ()),
    METHOD(Public | SpecialName, void, set_id, (vo::Vo2ZozString * value)),
    METHOD(Public | SpecialName, void, set_userScope, (UserScope value)),
    METHOD(Public | SpecialName, void, set_range, (Range_v value)),
    METHOD(Public | SpecialName, void, set_timeScope, (TimeScope value)),
    METHOD(Public | SpecialName, IScore_o*, get_localUserScore, ()),
    METHOD(Public | SpecialName, uint32_t, get_maxRange, ()),
    METHOD(Public | SpecialName, ScoreArray*, get_scores, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_title, ()),
    METHOD(Public, StringArray*, GetUserFilter, ()),
    METHOD(Public, void, SetUserFilter, (StringArray * userIDs)),
    METHOD(Public, void, SetLocalUserScore, (IScore_o * score)),
    METHOD(Public, void, SetMaxRange, (uint32_t maxRange)),
    METHOD(Public, void, SetScores, (ScoreArray * scores)),
    METHOD(Public, void, SetTitle, (vo::Vo2ZozString * title)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace SocialPlatforms
} // namespace DorodEngine
