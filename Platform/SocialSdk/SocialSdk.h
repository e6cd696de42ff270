// The social-network SDK stand-in: what the game calls of the SDK, over a
// state kept in files under the persistent data path.
//
// - "social/state.json": the account (the app identifier, the user, whether
//   the user is logged in, the token text, its expiry in Unix seconds, the
//   granted permissions), the friends' and the app-wide score lists and the
//   pictures (PNG files beside the state, by user identifier). Read when the
//   SDK is initialised; written back (beside, then renamed over) when a
//   log-in, log-out or score post changes it. A state that could not be read
//   is logged by the caller and left as it is on disk: the SDK runs with an
//   empty state and never writes over it.
// - "social/events.txt": every app event appended as one line, the name and
//   then the parameters in key order ("name key=value key=value").
//
// Answers are returned at once; the managed face delivers them on the main
// queue in the next frame. Tests script answers (refusals, cancellations,
// error texts, empty answers): a scripted answer replaces the next log-in,
// refresh or graph answer and changes nothing in the state.
//
// Threads: main thread only.
#pragma once

#include "Platform/SocialSdk/SocialJson.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace socialsdk
{
struct Answer
{
    std::string error;
    bool cancelled = false;
    // The JSON text of the answer; empty for none.
    std::string raw;
};

struct Token
{
    std::string text;
    int64_t expiryUnixSeconds = 0;
    std::vector<std::string> permissions;
    std::string userId;
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

class SocialSdk
{
public:
    // The persistent data folder; the state is read from under it by
    // Initialize. Resets everything else.
    void SetFolder(std::string folder);
    const std::string& Folder() const { return m_Folder; }

    bool IsInitialized() const { return m_Initialized; }
    // Reads the state; false with error when it exists and cannot be read
    // (the SDK runs without an account then). A scripted hide answers false
    // with hidden set. The SDK reports itself initialised only once the
    // caller has delivered the completion (FinishInitialization).
    bool Initialize(std::string& error, bool& hidden);
    void FinishInitialization() { m_Initialized = true; }
    void ActivateApp();
    bool IsLoggedIn() const;
    Token CurrentToken() const;
    Answer RefreshToken();
    Answer LogIn(const std::vector<std::string>& permissions, bool publish);
    void LogOut();
    // GET (post false) or POST; bytes, when given, are the multipart form's
    // one byte field.
    Answer Graph(std::string_view path, bool post, const FormFields& fields, const std::vector<uint8_t>* bytes);
    std::string AppId() const;
    void LogAppEvent(std::string_view name, FormFields parameters);
    // The native plug-in's token hand-over: a token of the text (no
    // permissions, user, expiry) becomes the current one, an empty text
    // too; it logs the user in when the text is the state's unexpired token.
    void SetAccessToken(std::string_view text, int64_t nowUnixSeconds);
    // The token the last hand-over made current; false when there was none
    // since the last log-out.
    bool HandedOverToken(Token& token) const;

    // Tests: the next answers, and one hidden initialisation.
    void ScriptAnswer(Answer answer) { m_Scripted.push_back(std::move(answer)); }
    void ScriptHiddenInit() { m_HideNextInit = true; }
    // The SDK's calls by name, in order ("init", "login-read", "graph GET
    // me/scores" and so on); the latest kMaxRecordedCalls at most.
    const std::vector<std::string>& Calls() const { return m_Calls; }
    // Back to a fresh SDK without a folder.
    void Reset();

    // Reads a state text (the fuzzed reader); false with error for a text
    // that is not a JSON object.
    static bool ReadState(std::string_view text, JsonValue& state, std::string& error);

    static constexpr size_t kMaxRecordedCalls = 4096;

private:
    void Record(std::string call);
    std::string Path(std::string_view name) const;
    bool TakeScripted(Answer& answer);
    void SaveState();
    JsonValue ScoresAnswer(const char* list) const;
    JsonValue* UserEntry(const char* list);

    std::string m_Folder;
    bool m_Initialized = false;
    bool m_StateWritable = true;
    bool m_HideNextInit = false;
    JsonValue m_State = JsonValue::Object();
    std::deque<Answer> m_Scripted;
    std::vector<std::string> m_Calls;
    int m_Photos = 0;
    bool m_HasHandedToken = false;
    Token m_HandedToken;
};

// The one SDK of the process.
SocialSdk& TheSocialSdk();
} // namespace socialsdk

// The native plug-in entry of the token hand-over (a NUL-terminated text).
extern "C" void SocialSetAccessToken(const char* token);
