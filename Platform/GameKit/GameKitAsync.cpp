// The stand-in's asynchronous service: every answer is posted to the answer
// queue after the state has been read or changed under the lock, never with
// the lock held, so that an answer may ask again.
#include "Platform/GameKit/GameKit.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace gamekit
{
namespace
{
// 4 shifted left by 20 is 4,194,304 bytes. ReadPicture refuses only what is larger, so a file of
// exactly that size is still read.
const std::uintmax_t kMaxPictureBytes = 4u << 20;
const char kNotSignedIn[] = "The requested operation could not be completed because the local player has not been "
                            "authenticated.";

// The system clock counts from 1970-01-01, and the cast drops the fraction, which gives the whole
// seconds that AchievementInfo::lastReported is measured in.
int64_t GameKitNowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// An id that names a file of its own in a picture folder.
bool GameKitIsFileName(const std::string& id)
{
    // Refusing a leading dot rules out "." and "..", while a dot further in is accepted: "a.b"
    // passes and ".b" does not.
    if (id.empty() || id.size() > 128 || id[0] == '.')
        return false;
    for (char c : id)
    {
        // Separators are refused so that the id cannot reach into another folder. Bytes above 0x7F
        // fail whether char is signed or not: as negative values they are below the space, as
        // positive ones above '~'.
        if (c <= ' ' || c > '~' || c == '/' || c == '\\')
            return false;
    }
    return true;
}
} // namespace

// Only answers given from now on use the new queue. An empty queue brings back immediate answers.
void GameKit::SetAnswerQueue(AnswerQueue queue)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AnswerQueue = std::move(queue);
}

// The common exit of the asynchronous calls. It must be called with m_Mutex released: it takes the
// mutex itself, and std::mutex cannot be locked twice by one thread.
void GameKit::Answer(std::function<void()> block)
{
    // The queue is copied under the lock and called outside it, so a block that runs at once can
    // call back into this object. Without a queue, the block has finished before the asynchronous
    // call returns to its caller.
    AnswerQueue queue;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        queue = m_AnswerQueue;
    }
    if (queue)
        queue(std::move(block));
    else
        block();
}

// Takes no lock itself, so the caller must already hold m_Mutex. Each entry made by FailNext
// serves one answer: two entries for a request fail two of its answers.
Error GameKit::TakeFailure(Request request)
{
    auto found = m_Failures.find(request);
    if (found == m_Failures.end())
        return Error();
    // The text is copied before the erase, which destroys the entry that found points to.
    Error error = found->second;
    m_Failures.erase(found);
    return error;
}

// Tries the outcomes in a fixed order: a scripted failure, a refusal, a player already
// authenticated, the signed-in setting, the sign-in view, and last an error. The handler is called
// once here, and a second time from PlayerAction when the view was shown.
void GameKit::AuthenticateAsync(SignInHandler handler)
{
    View view = View::kNone;
    Error error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        error = TakeFailure(Request::kAuthenticate);
        // The refusal is taken only when no failure was scripted, so one call never uses up both.
        if (error.empty() && TakeRefusal())
            error = "The player could not be signed in.";
        if (error.empty() && !m_State.player.authenticated)
        {
            if (m_State.signedInAtStart)
                m_State.player.authenticated = true;
            else if (m_State.signInView)
            {
                // The view and a copy of the handler are stored before the answer is posted, so a
                // handler that runs at once already finds the sign-in view on screen and
                // PlayerAction can close it.
                view = View::kSignIn;
                m_View = View::kSignIn;
                m_SignIn = handler;
            }
            else
                error = "The player is not signed in to Game Center.";
        }
    }
    Answer([handler, view, error] { handler(view, error); });
}

bool GameKit::IsUnderage()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_State.underage;
}

void GameKit::LoadFriendsAsync(std::function<void(std::vector<PlayerInfo>, Error)> answer)
{
    std::vector<PlayerInfo> friends;
    Error error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        error = TakeFailure(Request::kLoadFriends);
        if (error.empty() && !m_State.player.authenticated)
            error = kNotSignedIn;
        // The list is a copy, so marking the friends below leaves the stored state alone. After an
        // error it stays empty and the loop does nothing.
        if (error.empty())
            friends = m_State.friends;
        for (PlayerInfo& player : friends)
            player.isFriend = true;
    }
    Answer([answer, friends, error] { answer(friends, error); });
}

bool GameKit::HasFriendPlayers()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return !m_OlderService;
}

// Shares Request::kLoadFriends with LoadFriendsAsync, so a failure scripted for it hits whichever
// of the two is asked first.
void GameKit::LoadFriendIdsAsync(std::function<void(std::vector<std::string>, Error)> answer)
{
    std::vector<std::string> ids;
    Error error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        error = TakeFailure(Request::kLoadFriends);
        if (error.empty() && !m_State.player.authenticated)
            error = kNotSignedIn;
        for (size_t i = 0; error.empty() && i < m_State.friends.size(); ++i)
            ids.push_back(m_State.friends[i].id);
    }
    Answer([answer, ids, error] { answer(ids, error); });
}

// Changes only what HasFriendPlayers reports. Both friend calls go on answering, and the caller is
// the one to choose between them.
void GameKit::SetOlderService(bool older)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_OlderService = older;
}

// The answer follows the order of ids. An unknown id is left out without an error, so the answer
// can be shorter than the request, and an id asked twice is answered twice. No signed-in player is
// needed.
void GameKit::LoadPlayersAsync(const std::vector<std::string>& ids,
                               std::function<void(std::vector<PlayerInfo>, Error)> answer)
{
    std::vector<PlayerInfo> players;
    Error error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        error = TakeFailure(Request::kLoadPlayers);
        for (size_t i = 0; error.empty() && i < ids.size(); ++i)
        {
            bool found = false;
            for (const std::vector<PlayerInfo>* list : {&m_State.friends, &m_State.others})
            {
                for (const PlayerInfo& player : *list)
                {
                    // The first match wins and friends are searched first, so a player in both
                    // lists is answered once, as a friend.
                    if (!found && player.id == ids[i])
                    {
                        found = true;
                        players.push_back(player);
                        // The flag comes from the list the player was found in and overrides
                        // whatever was stored with the player.
                        players.back().isFriend = list == &m_State.friends;
                    }
                }
            }
        }
    }
    Answer([answer, players, error] { answer(players, error); });
}

// The caller holds m_Mutex, since m_Folder is read here. There are three outcomes: an error for a
// bad id or an unusable file, an empty string without error when there is no picture, or the
// file's bytes.
std::string GameKit::ReadPicture(const std::string& kind, const std::string& id, Error& error)
{
    if (!GameKitIsFileName(id))
    {
        // The id is cut to 40 characters so that an overlong one does not fill the message.
        error = "No picture can be named \"" + id.substr(0, 40) + "\".";
        return std::string();
    }
    // Without a folder the path would start with "/" and point at the root of the file system, so
    // this counts as having no picture.
    if (m_Folder.empty())
        return std::string();
    const std::string path = m_Folder + "/" + kind + "/" + id + ".png";
    std::error_code failure;
    // The overload with an error code does not throw; a missing file gives false and so means no
    // picture.
    if (!std::filesystem::is_regular_file(path, failure))
        return std::string();
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    if (failure || size > kMaxPictureBytes)
    {
        error = path + " is too large.";
        return std::string();
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    if (!in.eof() && !in)
        error = path + " could not be read.";
    return bytes;
}

// Photos and images both pass through here. The file is read at the time of the request, so a held
// answer keeps those bytes even if the file changes before its release.
void GameKit::LoadPicture(const std::string& kind, const std::string& id, Request request,
                          std::function<void(std::string, Error)> answer)
{
    std::string bytes;
    Error error;
    bool hold = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        error = TakeFailure(request);
        if (error.empty())
            bytes = ReadPicture(kind, id, error);
        hold = m_HoldImages;
        // Failures and empty pictures are held as well. Photos and images share one list, and the
        // index for ReleaseHeldImage is the order in which they were asked.
        if (hold)
            m_HeldImages.push_back([answer, bytes, error] { answer(bytes, error); });
    }
    if (!hold)
        Answer([answer, bytes, error] { answer(bytes, error); });
}

void GameKit::LoadPhotoAsync(const std::string& playerId, std::function<void(std::string, Error)> answer)
{
    LoadPicture("photos", playerId, Request::kLoadPhoto, std::move(answer));
}

void GameKit::LoadDescriptionImageAsync(const std::string& id, std::function<void(std::string, Error)> answer)
{
    LoadPicture("images", id, Request::kLoadDescriptionImage, std::move(answer));
}

void GameKit::LoadDescriptionsAsync(std::function<void(std::vector<DescriptionInfo>, Error)> answer)
{
    std::vector<DescriptionInfo> descriptions;
    Error error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        error = TakeFailure(Request::kLoadDescriptions);
        if (error.empty())
            descriptions = m_State.descriptions;
    }
    Answer([answer, descriptions, error] { answer(descriptions, error); });
}

void GameKit::LoadAchievementsAsync(std::function<void(std::vector<AchievementInfo>, Error)> answer)
{
    std::vector<AchievementInfo> achievements;
    Error error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        error = TakeFailure(Request::kLoadAchievements);
        if (error.empty() && !m_State.player.authenticated)
            error = kNotSignedIn;
        // The map is walked in the order of the ids, so the answer is sorted by id and not by the
        // time of the reports.
        for (const auto& [id, percent] : m_State.achievements)
        {
            if (!error.empty())
                break;
            // An achievement with a percentage but no stored date is answered with 0.
            auto date = m_State.achievementDates.find(id);
            achievements.push_back(
                AchievementInfo{id, percent, date == m_State.achievementDates.end() ? 0 : date->second});
        }
    }
    Answer([answer, achievements, error] { answer(achievements, error); });
}

void GameKit::ReportAchievementsAsync(const std::vector<AchievementInfo>& achievements, bool banner,
                                      std::function<void(Error)> answer)
{
    Error error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        error = TakeFailure(Request::kReportAchievement);
        if (error.empty() && !m_State.player.authenticated)
            error = kNotSignedIn;
        for (const AchievementInfo& achievement : achievements)
        {
            if (!error.empty())
                break;
            if (!GameKitIsToken(achievement.id))
            {
                error = "An achievement id must be 1 to 128 printable characters without spaces.";
                break;
            }
            // Percentages are clamped to 0 to 100: 120 is stored as 100 and -5 as 0.
            const double percent = achievement.percent > 100.0 ? 100.0 : achievement.percent < 0.0 ? 0.0 : achievement.percent;
            m_State.achievements[achievement.id] = percent;
            // The date is the moment of this report; the lastReported passed in by the caller is
            // not used.
            m_State.achievementDates[achievement.id] = GameKitNowSeconds();
            // One entry per achievement, so a report of three adds three equal flags to
            // ReportedBanners.
            m_Banners.push_back(banner);
        }
        if (error.empty())
            Persist();
    }
    Answer([answer, error] { answer(error); });
}

void GameKit::ResetAchievementsAsync(std::function<void(Error)> answer)
{
    Error error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        error = TakeFailure(Request::kResetAchievements);
        if (error.empty() && !m_State.player.authenticated)
            error = kNotSignedIn;
        if (error.empty())
        {
            // Both maps are cleared together so that no date outlives its percentage. The banner
            // list is kept.
            m_State.achievements.clear();
            m_State.achievementDates.clear();
            Persist();
        }
    }
    Answer([answer, error] { answer(error); });
}

void GameKit::ReportScoreAsync(const std::string& board, int64_t value, std::function<void(Error)> answer)
{
    Error error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        error = TakeFailure(Request::kReportScore);
        // The refusal is taken before the sign-in check, so a report without a signed-in player
        // still uses one up.
        if (error.empty() && TakeRefusal())
            error = "The score could not be reported.";
        if (error.empty() && !m_State.player.authenticated)
            error = kNotSignedIn;
        if (error.empty() && !GameKitIsToken(board))
            error = "A leaderboard id must be 1 to 128 printable characters without spaces.";
        if (error.empty())
        {
            // Scores are appended, lower and repeated ones included; LoadScoresAsync picks the
            // best when asked.
            m_State.scores[board].push_back(value);
            Persist();
        }
    }
    Answer([answer, error] { answer(error); });
}

void GameKit::LoadScoresAsync(const BoardQuery& query, std::function<void(BoardResult, Error)> answer)
{
    BoardResult result;
    Error error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        error = TakeFailure(Request::kLoadScores);
        if (error.empty() && !m_State.player.authenticated)
            error = kNotSignedIn;
        if (error.empty())
        {
            // The service keeps the local player's best score of the board.
            auto scores = m_State.scores.find(query.id);
            // A board without scores is no error: hasLocalScore stays false, maxRange stays 0 and
            // only the title is filled.
            if (scores != m_State.scores.end() && !scores->second.empty())
            {
                // Starting from the first score rather than 0 keeps boards with only negative
                // scores right. With 300, 900 and 500 the best is 900, formatted as "900" with
                // rank 1.
                int64_t best = scores->second.front();
                for (int64_t value : scores->second)
                    best = value > best ? value : best;
                ScoreInfo score{query.id, m_State.player.id, best, 0, std::to_string(best), 1};
                result.hasLocalScore = true;
                result.localScore = score;
                result.maxRange = 1;
                // A query for some players lists only theirs.
                const bool listed = query.playerIds.empty() ||
                                    std::find(query.playerIds.begin(), query.playerIds.end(), m_State.player.id) !=
                                        query.playerIds.end();
                // The single score has rank 1, so a range starting at 2 lists nothing, though
                // localScore is still filled.
                if (listed && query.from <= 1 && query.count >= 1)
                    result.scores.push_back(score);
            }
            auto title = m_State.boardTitles.find(query.id);
            // A board without a stored title is shown under its id.
            result.title = title == m_State.boardTitles.end() ? query.id : title->second;
        }
    }
    Answer([answer, result, error] { answer(result, error); });
}

// Nothing is answered here. The finished block waits in m_ViewFinished until PlayerAction takes a
// "dismiss".
void GameKit::Present(View view, std::function<void()> finished)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_View = view;
    m_ViewFinished = std::move(finished);
    ++m_ScreensShown;
}

View GameKit::Presented()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_View;
}

bool GameKit::PlayerAction(const std::string& action)
{
    std::function<void()> block;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_View == View::kSignIn && (action == "sign-in" || action == "cancel"))
        {
            // The handler is moved out and the view closed before the answer is posted, so the
            // handler may start another sign-in without having it wiped afterwards.
            SignInHandler handler = std::move(m_SignIn);
            m_SignIn = nullptr;
            m_View = View::kNone;
            Error error;
            if (action == "sign-in")
                m_State.player.authenticated = true;
            else
                error = "The user canceled the sign-in.";
            block = [handler, error] { handler(View::kNone, error); };
        }
        else if ((m_View == View::kAchievements || m_View == View::kLeaderboards) && action == "dismiss")
        {
            m_View = View::kNone;
            block = std::move(m_ViewFinished);
            m_ViewFinished = nullptr;
        }
        else
            return false;
    }
    // A screen may have been presented without a finished block. Calling an empty std::function
    // throws, so nothing is posted then, and the action still counts as taken.
    if (block)
        Answer(std::move(block));
    return true;
}

void GameKit::FailNext(Request request, const std::string& error)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // An empty text would read as "no error" to the callers of TakeFailure, so it is replaced.
    m_Failures.emplace(request, error.empty() ? std::string("The request failed.") : error);
}

// Affects only later requests. Turning it off does not send the answers already held; those still
// need ReleaseHeldImage.
void GameKit::HoldImages(bool hold)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_HoldImages = hold;
}

// Counts released answers too, because their slots stay in the list.
size_t GameKit::HeldImageCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_HeldImages.size();
}

void GameKit::ReleaseHeldImage(size_t index)
{
    std::function<void()> block;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (index >= m_HeldImages.size() || !m_HeldImages[index])
            return;
        block = std::move(m_HeldImages[index]);
        // The slot is emptied, not erased, so the other indexes stay valid: with three held,
        // releasing 2 and then 0 leaves 1 where it was. A second release of the same index does
        // nothing.
        m_HeldImages[index] = nullptr;
    }
    Answer(std::move(block));
}

std::vector<bool> GameKit::ReportedBanners()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Banners;
}

// Replaces both lists. An isFriend set by the caller has no effect on the answers, which work it
// out anew.
void GameKit::SetFriends(std::vector<PlayerInfo> friends, std::vector<PlayerInfo> others)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_State.friends = std::move(friends);
    m_State.others = std::move(others);
}

void GameKit::SetDescriptions(std::vector<DescriptionInfo> descriptions)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_State.descriptions = std::move(descriptions);
}

// Matters only while signedInAtStart is false and the player is not authenticated; otherwise
// AuthenticateAsync never gets as far as the view.
void GameKit::SetSignInView(bool signInView)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_State.signInView = signInView;
}
} // namespace gamekit
