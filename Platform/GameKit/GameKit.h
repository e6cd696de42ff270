// The game-centre service's stand-in: the local player, the achievements'
// progress and the leaderboards' scores, kept in "gamekit/state.txt" under
// the persistent data folder. Calls answer at once; the game's managed face
// delivers the answers a frame later.
#pragma once

#include <cstdint>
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

struct State
{
    LocalPlayer player;
    // The stand-in's setting: the device has the player signed in to the
    // service (signedIn 1), so that authentication succeeds without a
    // prompt; with 0 it fails.
    bool signedInAtStart = true;
    std::map<std::string, double> achievements;
    std::map<std::string, std::vector<int64_t>> scores;
};

// The state file's text and its reader: false with a message for a text
// that is not one (state is left as it was).
std::string WriteStateText(const State& state);
bool ReadStateText(const std::string& text, State& state, std::string& error);

class GameKit
{
public:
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

    std::mutex m_Mutex;
    std::string m_Folder;
    State m_State;
    int m_Refusals = 0;
    int m_ScreensShown = 0;
    bool m_Banner = false;
};

GameKit& TheGameKit();
} // namespace gamekit
