// The game-centre service's stand-in: the local player, the achievements'
// progress and the leaderboards' scores, kept in "gamekit/state.txt" under
// the persistent data folder. The plain calls answer at once; the
// asynchronous ones, which the shell's game-centre natives use, post each
// answer to the answer queue.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace gamekit
{
struct LocalPlayer
{
    std::string id = "G:1000";
    std::string name = "Player One";
    bool authenticated = false;
};

// Another player the service knows: a friend of the local player or not.
// Photos are PNG files "gamekit/photos/<id>.png" under the persistent data
// folder (no file: no photo).
struct PlayerInfo
{
    std::string id;
    std::string alias;
    // Filled by the service's answers: the player is the local player's friend.
    bool isFriend = false;
};

struct DescriptionInfo
{
    std::string id;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t points = 0;
};

struct AchievementInfo
{
    std::string id;
    double percent = 0.0;
    // Whole seconds since 1970-01-01; 0 when never reported with a date.
    int64_t lastReported = 0;
};

struct ScoreInfo
{
    std::string board;
    std::string playerId;
    int64_t value = 0;
    int64_t date = 0;
    std::string formattedValue;
    int32_t rank = 0;
};

struct BoardQuery
{
    std::string id;
    int32_t playerScope = 0;
    int32_t timeScope = 2;
    int32_t from = 1;
    int32_t count = 10;
    std::vector<std::string> playerIds;
};

struct BoardResult
{
    std::vector<ScoreInfo> scores;
    bool hasLocalScore = false;
    ScoreInfo localScore;
    uint32_t maxRange = 0;
    std::string title;
};

// The requests whose next answer a test can turn into a failure.
enum class Request
{
    kAuthenticate,
    kLoadFriends,
    kLoadPlayers,
    kLoadPhoto,
    kLoadDescriptions,
    kLoadDescriptionImage,
    kLoadAchievements,
    kReportAchievement,
    kResetAchievements,
    kReportScore,
    kLoadScores,
};

// The view controllers the service presents: its sign-in view and its own
// screens, closed by the player (script lines "gamekit sign-in", "cancel",
// "dismiss").
enum class View
{
    kNone,
    kSignIn,
    kAchievements,
    kLeaderboards,
};

struct State
{
    LocalPlayer player;
    bool underage = false;
    // The player signs in through the service's sign-in view (closed by the
    // player) rather than at once.
    bool signInView = false;
    std::vector<PlayerInfo> friends;
    std::vector<PlayerInfo> others;
    std::vector<DescriptionInfo> descriptions;
    std::map<std::string, int64_t> achievementDates;
    std::map<std::string, std::string> boardTitles;
    // The stand-in's setting: the device has the player signed in to the
    // service (signedIn 1), so that authentication succeeds without a
    // prompt; with 0 it fails.
    bool signedInAtStart = true;
    std::map<std::string, double> achievements;
    std::map<std::string, std::vector<int64_t>> scores;
};

// Identifiers, board names and player ids: 1 to 128 printable characters
// without spaces.
bool GameKitIsToken(const std::string& text);

// The state file's text and its reader: false with a message for a text
// that is not one (state is left as it was).
std::string WriteStateText(const State& state);
bool ReadStateText(const std::string& text, State& state, std::string& error);

// Where the service's answers run: a block posted per answer, in the order
// asked (the shell posts them to its main queue, so they run a pass later).
using AnswerQueue = std::function<void(std::function<void()>)>;
// An error text; empty for none.
using Error = std::string;

class GameKit
{
public:
    // The asynchronous service, as the shell's game centre speaks to it.
    // Each answer is posted to the answer queue (run at once without one).
    void SetAnswerQueue(AnswerQueue queue);
    // The sign-in: answered with no view when the player is signed in (or
    // the service refuses); with the sign-in view when the state asks for
    // it, then again without a view once the player closes it.
    using SignInHandler = std::function<void(View view, const Error& error)>;
    void AuthenticateAsync(SignInHandler handler);
    bool IsUnderage();
    void LoadFriendsAsync(std::function<void(std::vector<PlayerInfo>, Error)> answer);
    // An older service has no friend players, only its friends' ids.
    bool HasFriendPlayers();
    void LoadFriendIdsAsync(std::function<void(std::vector<std::string>, Error)> answer);
    // The players of these ids the service knows (friends among them).
    void LoadPlayersAsync(const std::vector<std::string>& ids, std::function<void(std::vector<PlayerInfo>, Error)> answer);
    // The PNG bytes of a player's photo: empty with no error when it has none.
    void LoadPhotoAsync(const std::string& playerId, std::function<void(std::string, Error)> answer);
    void LoadDescriptionsAsync(std::function<void(std::vector<DescriptionInfo>, Error)> answer);
    // An achievement's image: "gamekit/images/<id>.png".
    void LoadDescriptionImageAsync(const std::string& id, std::function<void(std::string, Error)> answer);
    void LoadAchievementsAsync(std::function<void(std::vector<AchievementInfo>, Error)> answer);
    // Reports the percentages as they are (the caller decides what rises);
    // banner tells whether each shows the completion banner.
    void ReportAchievementsAsync(const std::vector<AchievementInfo>& achievements, bool banner,
                                 std::function<void(Error)> answer);
    void ResetAchievementsAsync(std::function<void(Error)> answer);
    void ReportScoreAsync(const std::string& board, int64_t value, std::function<void(Error)> answer);
    void LoadScoresAsync(const BoardQuery& query, std::function<void(BoardResult, Error)> answer);
    // A view controller on screen (the service's own screens); the player
    // closes it with the script's "dismiss" (PlayerAction).
    void Present(View view, std::function<void()> finished);
    View Presented();
    // A script line's action on the view on screen: "sign-in" and "cancel"
    // close the sign-in view, "dismiss" a screen. False for an action the
    // view on screen does not take.
    bool PlayerAction(const std::string& action);

    // Seams of the asynchronous service: the next answer of a request fails
    // with this text; photos and images held back until released one by one
    // (in any order); the banners of the reports so far.
    void FailNext(Request request, const std::string& error);
    void HoldImages(bool hold);
    size_t HeldImageCount();
    void ReleaseHeldImage(size_t index);
    std::vector<bool> ReportedBanners();
    void SetFriends(std::vector<PlayerInfo> friends, std::vector<PlayerInfo> others);
    void SetDescriptions(std::vector<DescriptionInfo> descriptions);
    void SetSignInView(bool signInView);
    void SetOlderService(bool older);

    // Reads the state under folder (defaults when there is none; a file
    // that cannot be read is left on disk and the defaults are used, with
    // the message in error). The player is not authenticated until asked.
    bool Open(const std::string& persistentFolder, std::string& error);
    LocalPlayer Player();
    // Signs the player in when the setting allows and no refusal is scripted.
    bool Authenticate();
    bool ReportAchievement(const std::string& id, double percent);
    bool ReportScore(const std::string& board, int64_t score);
    void ShowAchievements();
    void ShowLeaderboards();
    void SetShowsCompletionBanner(bool shows);

    // What tests and the sample read back.
    State Snapshot();
    int ScreensShown();
    bool ShowsCompletionBanner();

    // Seams: another player (signed in or not), the next answers refused
    // (in order, reports and sign-ins alike), back to nothing.
    void SetPlayer(const std::string& id, const std::string& name, bool authenticated);
    void ScriptRefusal();
    void Reset();

private:
    bool TakeRefusal();
    void Persist();
    // The failure scripted for the request, taken (empty for none).
    Error TakeFailure(Request request);
    void Answer(std::function<void()> block);
    std::string ReadPicture(const std::string& kind, const std::string& id, Error& error);
    void LoadPicture(const std::string& kind, const std::string& id, Request request,
                     std::function<void(std::string, Error)> answer);

    AnswerQueue m_AnswerQueue;
    bool m_OlderService = false;
    std::multimap<Request, std::string> m_Failures;
    bool m_HoldImages = false;
    std::vector<std::function<void()>> m_HeldImages;
    std::vector<bool> m_Banners;
    View m_View = View::kNone;
    SignInHandler m_SignIn;
    std::function<void()> m_ViewFinished;

    std::mutex m_Mutex;
    std::string m_Folder;
    State m_State;
    int m_Refusals = 0;
    int m_ScreensShown = 0;
    bool m_Banner = false;
};

GameKit& TheGameKit();
} // namespace gamekit
