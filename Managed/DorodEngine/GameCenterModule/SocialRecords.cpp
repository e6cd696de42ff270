/*
 * Implements the plain records that the social layer hands to scripts: profiles, the local user,
 * achievements and their descriptions, scores and leaderboards. Constructors fill a record either
 * from given values or with placeholders, and the accessors then read or replace single fields
 * without checking them or adjusting related ones. Strings, images and arrays are held by
 * reference, so a record shares them with whoever supplied them. Control leaves these records in
 * one place, where the local user's sign-in goes through the active platform's interface.
 */
#include "Managed/DorodEngine/GameCenterModule/SocialRecords.h"

#include "Managed/DorodEngine/GameCenterModule/GameCenterPlatform.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace DorodEngine
{
namespace SocialPlatforms
{
const char* const kPlaceholderUserID = "0";
const char* const kPlaceholderUserName = "Uninitialized";
const char* const kPlaceholderLeaderboard = "unknown leaderboard";
const char* const kPlaceholderAchievementID = "unknown achievement";
// Text rather than a number, and separate from kPlaceholderUserID although the two read the same,
// so either can change without touching the other.
const char* const kPlaceholderFormattedValue = "0";

namespace
{
// The separator between the parts of a profile's, achievement's and
// description's text form.
constexpr const char* kSocialTextSeparator = " - ";

vo::Vo2ZozString* SocialText(const char* text) { return vo::StringNew(text); }

// Turns a scope into its number for Leaderboard_o::ToString, which therefore prints scopes as
// numbers, whereas UserProfile_o::ToString prints its state through vo::EnumValueToString. The
// overloads let both scope enums use the same call.
int32_t ScopeNumber(UserScope scope) { return static_cast<int32_t>(scope); }
int32_t ScopeNumber(TimeScope scope) { return static_cast<int32_t>(scope); }
} // namespace

// UserProfile ---------------------------------------------------------------

void UserProfile_o::Constructor()
{
    m_UserName = SocialText(kPlaceholderUserName);
    m_ID = SocialText(kPlaceholderUserID);
    m_IsFriend = false;
    m_State = UserState::Offline;
    // Each default profile makes its own 32 by 32 texture, so get_image has something to return
    // before a real picture is set. The other constructor creates none and keeps the image it is
    // given, even null.
    m_Image = vo::New<Texture2D_o>(32, 32);
}

void UserProfile_o::Constructor(vo::Vo2ZozString* name, vo::Vo2ZozString* id, bool friendFlag, UserState state,
                                Texture2D_o* image)
{
    m_UserName = name;
    m_ID = id;
    m_IsFriend = friendFlag;
    m_State = state;
    m_Image = image;
}

vo::Vo2ZozString* UserProfile_o::get_userName() { return m_UserName; }
vo::Vo2ZozString* UserProfile_o::get_id() { return m_ID; }
bool UserProfile_o::get_isFriend() { return m_IsFriend; }
UserState UserProfile_o::get_state() { return m_State; }
Texture2D_o* UserProfile_o::get_image() { return m_Image; }
void UserProfile_o::SetUserName(vo::Vo2ZozString* name) { m_UserName = name; }
void UserProfile_o::SetUserID(vo::Vo2ZozString* id) { m_ID = id; }
void UserProfile_o::SetImage(Texture2D_o* image) { m_Image = image; }

vo::Vo2ZozString* UserProfile_o::ToString()
{
    // The ID comes first, although the constructor takes the name first. A default profile's text
    // begins "0 - Uninitialized - ".
    return vo::Concat(m_ID, kSocialTextSeparator, m_UserName, kSocialTextSeparator, m_IsFriend, kSocialTextSeparator,
                      vo::EnumValueToString(m_State));
}

// LocalUser -----------------------------------------------------------------

void LocalUser_o::Constructor()
{
    // An empty array instead of null, so a script can walk the friends before any have been
    // loaded.
    m_Friends = UserProfileArray::New(0);
    m_Authenticated = false;
    m_Underage = false;
}

void LocalUser_o::Authenticate(SuccessCallback_o* callback)
{
    // The signature in the template argument has to match the member at the slot, here the
    // overload with a SuccessCallback_o. The cast is a reinterpret_cast because the object is
    // passed on as an interface reference with its address unchanged. Nothing in this method marks
    // the user as signed in; that flag changes only through SetAuthenticated.
    vo::CallInterface<void(ILocalUser_o*, SuccessCallback_o*)>(ActivePlatform_o::get_Instance(),
                                                               ISocialPlatform_o::vo_Class(), kSocialSlotAuthenticate,
                                                               reinterpret_cast<ILocalUser_o*>(this), callback);
}

bool LocalUser_o::get_authenticated() { return m_Authenticated; }
bool LocalUser_o::get_underage() { return m_Underage; }
UserProfileArray* LocalUser_o::get_friends() { return m_Friends; }
// Replaces the whole array, so a caller still holding an earlier result of get_friends keeps
// seeing the old list.
void LocalUser_o::SetFriends(UserProfileArray* friends) { m_Friends = friends; }
void LocalUser_o::SetAuthenticated(bool value) { m_Authenticated = value; }
void LocalUser_o::SetUnderage(bool value) { m_Underage = value; }

// Achievement ---------------------------------------------------------------

void Achievement_o::Constructor(vo::Vo2ZozString* id, double percentCompleted, bool completed, bool hidden,
                                vo::DateTime lastReportedDate)
{
    // The completed flag is taken as given and not worked out from the percentage, so the two can
    // disagree.
    m_Id = id;
    m_PercentCompleted = percentCompleted;
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

void Achievement_o::Constructor(vo::Vo2ZozString* id, double percent)
{
    // For a record made locally with just an ID and a percentage: it starts as not completed and
    // not hidden, even when percent is 100.0.
    m_Id = id;
    m_PercentCompleted = percent;
    m_Completed = false;
    m_Hidden = false;
    // Zero ticks is the earliest date a DateTime can hold, so it stands for no report yet.
    m_LastReportedDate = vo::DateTime::FromTicks(0);
}

void Achievement_o::Constructor() { Constructor(SocialText(kPlaceholderAchievementID), 0.0); }

vo::Vo2ZozString* Achievement_o::get_id() { return m_Id; }
void Achievement_o::set_id(vo::Vo2ZozString* value) { m_Id = value; }
double Achievement_o::get_percentCompleted() { return m_PercentCompleted; }
// Changes the percentage alone, with no clamping; m_Completed keeps its value even when 100.0 is
// set.
void Achievement_o::set_percentCompleted(double value) { m_PercentCompleted = value; }
bool Achievement_o::get_completed() { return m_Completed; }
bool Achievement_o::get_hidden() { return m_Hidden; }
vo::DateTime Achievement_o::get_lastReportedDate() { return m_LastReportedDate; }

vo::Vo2ZozString* Achievement_o::ToString()
{
    return vo::Concat(m_Id, kSocialTextSeparator, m_PercentCompleted, kSocialTextSeparator, m_Completed,
                      kSocialTextSeparator, m_Hidden, kSocialTextSeparator, m_LastReportedDate.ToString());
}

// AchievementDescription ----------------------------------------------------

void AchievementDescription_o::Constructor(vo::Vo2ZozString* id, vo::Vo2ZozString* title, Texture2D_o* image,
                                           vo::Vo2ZozString* achieved, vo::Vo2ZozString* unachieved, bool hidden,
                                           int32_t points)
{
    // Both texts are kept whatever the player's progress, and choosing which one to show is left
    // to the caller.
    m_Id = id;
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achieved;
    m_UnachievedDescription = unachieved;
    m_Hidden = hidden;
    m_Points = points;
}

vo::Vo2ZozString* AchievementDescription_o::get_id() { return m_Id; }
void AchievementDescription_o::set_id(vo::Vo2ZozString* value) { m_Id = value; }
vo::Vo2ZozString* AchievementDescription_o::get_title() { return m_Title; }
vo::Vo2ZozString* AchievementDescription_o::get_achievedDescription() { return m_AchievedDescription; }
vo::Vo2ZozString* AchievementDescription_o::get_unachievedDescription() { return m_UnachievedDescription; }
bool AchievementDescription_o::get_hidden() { return m_Hidden; }
int32_t AchievementDescription_o::get_points() { return m_Points; }
Texture2D_o* AchievementDescription_o::get_image() { return m_Image; }
void AchievementDescription_o::SetImage(Texture2D_o* image) { m_Image = image; }

vo::Vo2ZozString* AchievementDescription_o::ToString()
{
    // The image is left out, and points come before the hidden flag, the reverse of the
    // constructor's order.
    return vo::Concat(m_Id, kSocialTextSeparator, m_Title, kSocialTextSeparator, m_AchievedDescription,
                      kSocialTextSeparator, m_UnachievedDescription, kSocialTextSeparator, m_Points,
                      kSocialTextSeparator, m_Hidden);
}

// Score ---------------------------------------------------------------------

void Score_o::Constructor(vo::Vo2ZozString* leaderboardID, int64_t value)
{
    m_LeaderboardID = leaderboardID;
    m_Value = value;
    // Ranks count from 1, so -1 can't be mistaken for a real place; it marks a score that hasn't
    // been ranked.
    m_Rank = -1;
    m_UserID = SocialText(kPlaceholderUserID);
    // The text is not made from value: a score built with 250 still returns "0" from
    // get_formattedValue.
    m_FormattedValue = SocialText(kPlaceholderFormattedValue);
    // The date is the moment of construction, so two otherwise equal scores can differ in it.
    m_Date = vo::DateTime::Now();
}

void Score_o::Constructor(vo::Vo2ZozString* leaderboardID, int64_t value, vo::Vo2ZozString* userID, vo::DateTime date,
                          vo::Vo2ZozString* formattedValue, int32_t rank)
{
    m_LeaderboardID = leaderboardID;
    m_Value = value;
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}

vo::Vo2ZozString* Score_o::get_leaderboardID() { return m_LeaderboardID; }
void Score_o::set_leaderboardID(vo::Vo2ZozString* value) { m_LeaderboardID = value; }
int64_t Score_o::get_value() { return m_Value; }
// Only the number changes; the formatted text, rank and date stay as they were.
void Score_o::set_value(int64_t value) { m_Value = value; }
vo::DateTime Score_o::get_date() { return m_Date; }
vo::Vo2ZozString* Score_o::get_formattedValue() { return m_FormattedValue; }
vo::Vo2ZozString* Score_o::get_userID() { return m_UserID; }
int32_t Score_o::get_rank() { return m_Rank; }

vo::Vo2ZozString* Score_o::ToString()
{
    return vo::Concat("Rank: '", m_Rank, "' Value: '", m_Value, "' Category: '", m_LeaderboardID, "' PlayerID: '",
                      m_UserID, "' Date: '", m_Date.ToString(), "'");
}

// Leaderboard ---------------------------------------------------------------

void Leaderboard_o::Constructor()
{
    m_Id = SocialText(kPlaceholderLeaderboard);
    // The second number is a count and not a last place: this asks for places 1 to 10, and {11,
    // 10} would mean 11 to 20.
    m_Range = Range_v{1, 10};
    m_UserScope = UserScope::Global;
    m_TimeScope = TimeScope::AllTime;
    m_Loading = false;
    // A real score object rather than null, so get_localUserScore can be used before any results
    // arrive; its rank of -1 shows it is a placeholder. The literal is written as int64_t so that
    // it has the exact type of the constructor's value parameter.
    m_LocalUserScore = reinterpret_cast<IScore_o*>(vo::New<Score_o>(SocialText(kPlaceholderLeaderboard), int64_t{0}));
    m_MaxRange = 0;
    m_Scores = ScoreArray::New(0);
    m_Title = SocialText(kPlaceholderLeaderboard);
    // An empty filter names no particular users. SetUserFilter stores the caller's array itself,
    // so later changes to its elements show here too.
    m_UserIDs = StringArray::New(0);
}

vo::Vo2ZozString* Leaderboard_o::get_id() { return m_Id; }
UserScope Leaderboard_o::get_userScope() { return m_UserScope; }
Range_v Leaderboard_o::get_range() { return m_Range; }
TimeScope Leaderboard_o::get_timeScope() { return m_TimeScope; }
void Leaderboard_o::set_id(vo::Vo2ZozString* value) { m_Id = value; }
void Leaderboard_o::set_userScope(UserScope value) { m_UserScope = value; }
void Leaderboard_o::set_range(Range_v value) { m_Range = value; }
void Leaderboard_o::set_timeScope(TimeScope value) { m_TimeScope = value; }
IScore_o* Leaderboard_o::get_localUserScore() { return m_LocalUserScore; }
uint32_t Leaderboard_o::get_maxRange() { return m_MaxRange; }
ScoreArray* Leaderboard_o::get_scores() { return m_Scores; }
vo::Vo2ZozString* Leaderboard_o::get_title() { return m_Title; }
StringArray* Leaderboard_o::GetUserFilter() { return m_UserIDs; }
void Leaderboard_o::SetUserFilter(StringArray* userIDs) { m_UserIDs = userIDs; }
void Leaderboard_o::SetLocalUserScore(IScore_o* score) { m_LocalUserScore = score; }
void Leaderboard_o::SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
void Leaderboard_o::SetScores(ScoreArray* scores) { m_Scores = scores; }
void Leaderboard_o::SetTitle(vo::Vo2ZozString* title) { m_Title = title; }

vo::Vo2ZozString* Leaderboard_o::ToString()
{
    // Prints the sizes of the score and filter arrays, not their contents. The setters accept
    // null, so a null array is counted as 0 instead of being read. A new leaderboard shows "Range:
    // [1,10] MaxRange: '0' Scores: '0'".
    return vo::Concat("ID: '", m_Id, "' Title: '", m_Title, "' Loading: '", m_Loading, "' Range: [", m_Range.from,
                      ",", m_Range.count, "] MaxRange: '", m_MaxRange, "' Scores: '",
                      m_Scores == nullptr ? 0 : static_cast<int32_t>(m_Scores->maxLength), "' UserScope: '",
                      ScopeNumber(m_UserScope), "' TimeScope: '", ScopeNumber(m_TimeScope), "' UserFilter: '",
                      m_UserIDs == nullptr ? 0 : static_cast<int32_t>(m_UserIDs->maxLength), "'");
}
} // namespace SocialPlatforms
} // namespace DorodEngine
