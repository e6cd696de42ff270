/*
 * Keeps a player's game-centre state in memory and in a line-based text file. Open picks the
 * folder and loads state.txt through ReadStateText; after that, each accepted report changes
 * m_State and has Persist rewrite the file through WriteStateText. A report is accepted only once
 * Authenticate has succeeded or SetPlayer has marked the player authenticated. The public GameKit
 * methods take m_Mutex, while TakeRefusal and Persist rely on their caller holding it. An empty
 * m_Folder keeps everything in memory only.
 */
#include "Platform/GameKit/GameKit.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace gamekit
{
namespace
{
const char kStateHeader[] = "dorod-gamekit-state 1";
// 4 MiB; Open compares the file's size with it before reading, so an oversized file is not loaded
// into memory.
const std::uintmax_t kMaxStateBytes = 4u << 20;
// At most this many friends, other players, descriptions or board titles.
const size_t kMaxStateEntries = 1024;


// The text must be one number from end to end: from_chars skips no blanks, and last == end turns
// down "12x". A value beyond 64 bits fails through the error code.
bool GameKitParseInt(const std::string& text, int64_t& value)
{
    const char* end = text.data() + text.size();
    auto [last, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && last == end && !text.empty();
}

// from_chars also reads "nan" and "inf"; the range test drops both, since a comparison with NaN is
// false.
bool GameKitParsePercent(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    auto [last, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && last == end && !text.empty() && value >= 0.0 && value <= 100.0;
}

// to_chars without a precision gives the shortest text that reads back as the same double,
// whatever the locale: 50.0 becomes "50" and 33.3 becomes "33.3".
std::string GameKitPercentText(double percent)
{
    char buffer[64];
    auto [last, failure] = std::to_chars(buffer, buffer + sizeof(buffer), percent);
    return failure == std::errc() ? std::string(buffer, last) : std::string("0");
}

std::vector<std::string> GameKitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word && words.size() < 8)
        words.push_back(word);
    return words;
}

// The first count words of a line and the rest after them (up to 256
// bytes) in text; fewer words when the line has fewer.
std::vector<std::string> GameKitHead(const std::string& line, size_t count, std::string& text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (words.size() < count && at < line.size())
    {
        // Splits at single spaces, so two in a row among the words yield an empty word, which the
        // reader's checks refuse. With count 2, "board b1 Top Scores" gives "board" and "b1", and
        // text becomes "Top Scores".
        const size_t end = line.find(' ', at);
        words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? line.size() : end + 1;
    }
    text = at < line.size() ? line.substr(at, 256) : std::string();
    return words;
}
} // namespace

// Ids stand between spaces in the state file, so a blank or line break inside one would split it.
// Bytes above ASCII fail too, whether char is signed or not.
bool GameKitIsToken(const std::string& text)
{
    if (text.empty() || text.size() > 128)
        return false;
    for (char c : text)
    {
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

// Writes the form ReadStateText reads. Names and titles come last on their line because they may
// hold spaces. player.authenticated is left out, so being signed in does not outlast a run.
std::string WriteStateText(const State& state)
{
    std::string out;
    out.append(kStateHeader);
    out.append("\nsignedIn ");
    out.append(state.signedInAtStart ? "1" : "0");
    out.append("\nplayer ");
    out.append(state.player.id);
    out.append(" ");
    out.append(state.player.name);
    out.append("\n");
    if (state.underage)
        out.append("underage 1\n");
    if (state.signInView)
        out.append("signInView 1\n");
    for (const PlayerInfo& player : state.friends)
        out.append("friend " + player.id + " " + player.alias + "\n");
    for (const PlayerInfo& player : state.others)
        out.append("other " + player.id + " " + player.alias + "\n");
    for (const DescriptionInfo& d : state.descriptions)
        out.append("description " + d.id + " " + std::to_string(d.points) + " " + (d.hidden ? "1" : "0") + " " +
                   d.title + "\n");
    for (const auto& [id, date] : state.achievementDates)
        out.append("achievementDate " + id + " " + std::to_string(date) + "\n");
    for (const auto& [board, title] : state.boardTitles)
        out.append("board " + board + " " + title + "\n");
    for (const auto& [id, percent] : state.achievements)
    {
        out.append("achievement ");
        out.append(id);
        out.append(" ");
        out.append(GameKitPercentText(percent));
        out.append("\n");
    }
    for (const auto& [board, list] : state.scores)
    {
        for (int64_t score : list)
        {
            out.append("score ");
            out.append(board);
            out.append(" ");
            out.append(std::to_string(score));
            out.append("\n");
        }
    }
    return out;
}

// Parses into a separate State and moves it to the caller's after the last line has passed, so a
// refusal leaves state as it was. Repeated achievement, date and board lines keep the last value,
// while scores are appended in file order.
bool ReadStateText(const std::string& text, State& state, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kStateHeader)
    {
        error = "not a game-centre state file";
        return false;
    }
    State read;
    int lineNumber = 1;
    while (std::getline(in, line))
    {
        ++lineNumber;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (line.empty())
            continue;
        if (line.rfind("player ", 0) == 0)
        {
            const std::string rest = line.substr(7);
            // The name may be missing: "player p1" gives the id "p1" and an empty name, as find
            // returns npos and substr then takes the whole rest.
            const size_t space = rest.find(' ');
            read.player.id = rest.substr(0, space);
            read.player.name = space == std::string::npos ? std::string() : rest.substr(space + 1, 256);
            if (!GameKitIsToken(read.player.id))
            {
                error = where + "a player is an id and a name";
                return false;
            }
            continue;
        }
        // Lines that end in a free text: a kind, tokens, then the text.
        std::string text;
        // This first split only finds the kind; the next one, with the right count, fills text.
        // For "description a1 10 0 First Win" that is 4 words and the text "First Win"; for a
        // friend, 2 words and the alias.
        const std::vector<std::string> head = GameKitHead(line, 4, text);
        if (!head.empty() && (head[0] == "friend" || head[0] == "other" || head[0] == "board" ||
                              head[0] == "description"))
        {
            const size_t tokens = head[0] == "description" ? 4 : 2;
            std::vector<std::string> parts = GameKitHead(line, tokens, text);
            int64_t points = 0;
            // The size test comes first because it guards the indexing of parts, which is shorter
            // on a cut line. Points are range-checked as 64 bits so that the int32_t cast below
            // loses nothing.
            const bool ok = parts.size() == tokens && GameKitIsToken(parts[1]) &&
                            (tokens == 2 || (GameKitParseInt(parts[2], points) && points >= INT32_MIN &&
                                             points <= INT32_MAX && (parts[3] == "0" || parts[3] == "1")));
            const size_t held = parts[0] == "friend"  ? read.friends.size()
                                : parts[0] == "other" ? read.others.size()
                                : parts[0] == "board" ? read.boardTitles.size()
                                                      : read.descriptions.size();
            if (!ok || held >= kMaxStateEntries)
            {
                error = where + (ok ? "too many " + parts[0] + " lines" : "a malformed " + parts[0] + " line");
                return false;
            }
            if (parts[0] == "friend" || parts[0] == "other")
                (parts[0] == "friend" ? read.friends : read.others).push_back(PlayerInfo{parts[1], text});
            else if (parts[0] == "board")
                read.boardTitles[parts[1]] = text;
            else
            {
                DescriptionInfo description;
                description.id = parts[1];
                description.points = static_cast<int32_t>(points);
                description.hidden = parts[3] == "1";
                description.title = text;
                read.descriptions.push_back(description);
            }
            continue;
        }
        const std::vector<std::string> words = GameKitWords(line);
        int64_t number = 0;
        double percent = 0.0;
        if (words.size() == 2 && words[0] == "signedIn" && (words[1] == "0" || words[1] == "1"))
            read.signedInAtStart = words[1] == "1";
        else if (words.size() == 2 && words[0] == "underage" && (words[1] == "0" || words[1] == "1"))
            read.underage = words[1] == "1";
        else if (words.size() == 2 && words[0] == "signInView" && (words[1] == "0" || words[1] == "1"))
            read.signInView = words[1] == "1";
        else if (words.size() == 3 && words[0] == "achievementDate" && GameKitIsToken(words[1]) &&
                 GameKitParseInt(words[2], number) && number >= 0 && read.achievementDates.size() < kMaxStateEntries)
            read.achievementDates[words[1]] = number;
        else if (words.size() == 3 && words[0] == "achievement" && GameKitIsToken(words[1]) &&
                 GameKitParsePercent(words[2], percent))
            read.achievements[words[1]] = percent;
        else if (words.size() == 3 && words[0] == "score" && GameKitIsToken(words[1]) && GameKitParseInt(words[2], number))
            read.scores[words[1]].push_back(number);
        else
        {
            error = where + "unexpected \"" + line.substr(0, 40) + "\"";
            return false;
        }
    }
    state = std::move(read);
    return true;
}

// A missing file is no failure: the kit starts from the default State and the first accepted
// report creates the file. After a failure the kit still works, in memory only. When a file is
// there, error must come in empty, since text in it counts as a failure.
bool GameKit::Open(const std::string& persistentFolder, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Folder = persistentFolder.empty() ? std::string() : persistentFolder + "/gamekit";
    m_State = State();
    bool ok = true;
    const std::string path = m_Folder + "/state.txt";
    std::error_code failure;
    if (!m_Folder.empty() && std::filesystem::is_regular_file(path, failure))
    {
        const std::uintmax_t size = std::filesystem::file_size(path, failure);
        std::string text;
        if (!failure && size <= kMaxStateBytes)
        {
            std::ifstream in(path, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        else
            error = path + " is too large";
        if (error.empty() && !ReadStateText(text, m_State, error))
            error = path + ": " + error;
        if (!error.empty())
        {
            ok = false;
            m_State = State();
            // Left as it is: nothing is written over a file we could not read.
            m_Folder.clear();
        }
    }
    m_State.player.authenticated = false;
    return ok;
}

LocalPlayer GameKit::Player()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_State.player;
}

// Uses up one scripted refusal per call, so where a caller tests it decides which calls spend one.
bool GameKit::TakeRefusal()
{
    if (m_Refusals == 0)
        return false;
    --m_Refusals;
    return true;
}

// Writes a temporary file and renames it over state.txt, so a failed write leaves the previous
// file whole. Failures are silent: the report that led here stays in memory and still returns
// true.
void GameKit::Persist()
{
    if (m_Folder.empty())
        return;
    std::error_code failure;
    std::filesystem::create_directories(m_Folder, failure);
    const std::string path = m_Folder + "/state.txt";
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << WriteStateText(m_State);
        if (!out.flush())
        {
            std::remove(temporary.c_str());
            return;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}

bool GameKit::Authenticate()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // TakeRefusal runs first here, so a scripted refusal is used up even when signedInAtStart is
    // false; the reports below test it last, so a call with bad arguments uses none.
    if (TakeRefusal() || !m_State.signedInAtStart)
        return false;
    m_State.player.authenticated = true;
    return true;
}

bool GameKit::ReportAchievement(const std::string& id, double percent)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Written as !(percent >= 0.0) so that NaN is refused along with negatives.
    if (!m_State.player.authenticated || !GameKitIsToken(id) || !(percent >= 0.0) || TakeRefusal())
        return false;
    // Progress does not go down: 40 after 60 leaves 60, and 130 is kept as 100. operator[] starts
    // a new id at 0, so even a first report of 0 leaves an entry.
    double& kept = m_State.achievements[id];
    if (percent > kept)
        kept = percent > 100.0 ? 100.0 : percent;
    Persist();
    return true;
}

bool GameKit::ReportScore(const std::string& board, int64_t score)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_State.player.authenticated || !GameKitIsToken(board) || TakeRefusal())
        return false;
    // Scores are kept in the order reported, duplicates and lower ones included; no best is picked
    // here.
    m_State.scores[board].push_back(score);
    Persist();
    return true;
}

void GameKit::ShowAchievements()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_ScreensShown;
}

void GameKit::ShowLeaderboards()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_ScreensShown;
}

void GameKit::SetShowsCompletionBanner(bool shows)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Banner = shows;
}

State GameKit::Snapshot()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_State;
}

int GameKit::ScreensShown()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ScreensShown;
}

bool GameKit::ShowsCompletionBanner()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Banner;
}

// Sets the player directly, without Authenticate's checks or a write; the id and name reach the
// file with the next accepted report.
void GameKit::SetPlayer(const std::string& id, const std::string& name, bool authenticated)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_State.player.id = id;
    m_State.player.name = name;
    m_State.player.authenticated = authenticated;
}

void GameKit::ScriptRefusal()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Refusals;
}

// Clearing m_Folder stops further writes until the next Open; the file on disk stays as it is.
void GameKit::Reset()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Folder.clear();
    m_State = State();
    m_Refusals = 0;
    m_ScreensShown = 0;
    m_Banner = false;
    m_AnswerQueue = nullptr;
    m_OlderService = false;
    m_Failures.clear();
    m_HoldImages = false;
    m_HeldImages.clear();
    m_Banners.clear();
    m_View = View::kNone;
    m_SignIn = nullptr;
    m_ViewFinished = nullptr;
}

// Created on first use, which C++ makes thread-safe, and not deleted, so it can still be used
// while other statics are destroyed at exit.
GameKit& TheGameKit()
{
    static GameKit* s_GameKit = new GameKit();
    return *s_GameKit;
}
} // namespace gamekit
