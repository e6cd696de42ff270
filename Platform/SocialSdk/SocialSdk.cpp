/*
 * Plays a social-network SDK over one JSON tree, which Initialize loads and SaveState writes back.
 * Until FinishInitialization has been called nobody counts as logged in, so log-in, refresh and
 * graph requests are refused unless an answer is scripted. Those three share a pattern: record the
 * call, return a queued scripted answer if there is one, check the account, then read or change
 * the tree and answer in JSON text. Without a folder the same calls work in memory alone. A token
 * handed over from outside is kept apart from the one in the state.
 */
#include "Platform/SocialSdk/SocialSdk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace socialsdk
{
namespace
{
const char kDefaultAppId[] = "dorod-space-shooter";

// Tells a file that does not exist from one that cannot be opened, since Initialize treats the
// first as a normal fresh start. An empty file counts as read and gives an empty text, which the
// parser then refuses.
bool ReadWholeFile(const std::string& path, std::string& out, bool& missing)
{
    missing = false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        // errno has to be read right after the failed open, before another call can change it.
        missing = errno == ENOENT;
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return !in.bad();
}

// The result is ignored because the folder usually exists already. mkdir creates only the last
// part of a path, so callers make the outer folder before the "social" one inside it.
void MakeFolder(const std::string& path)
{
    ::mkdir(path.c_str(), 0755);
}

// Builds the list entry {"score": n, "user": {"id": ..., "name": ...}}.
JsonValue ScoreElement(const JsonValue& entry)
{
    // An entry holds id, name and score side by side, and the answer nests the first two under
    // "user". A field the entry lacks is left out, not written as null.
    JsonValue user = JsonValue::Object();
    if (const JsonValue* id = entry.Find("id"))
        user.Set("id", *id);
    if (const JsonValue* name = entry.Find("name"))
        user.Set("name", *name);
    JsonValue element = JsonValue::Object();
    if (const JsonValue* score = entry.Find("score"))
        element.Set("score", *score);
    element.Set("user", std::move(user));
    return element;
}
} // namespace

void SocialSdk::SetFolder(std::string folder)
{
    // Reset clears the folder too, so it must come before the assignment. It also drops scripted
    // answers and recorded calls, so tests have to script after setting the folder.
    Reset();
    m_Folder = std::move(folder);
}

void SocialSdk::Reset()
{
    m_Folder.clear();
    m_Initialized = false;
    m_StateWritable = true;
    m_HideNextInit = false;
    m_State = JsonValue::Object();
    m_Scripted.clear();
    m_Calls.clear();
    m_Photos = 0;
    m_HasHandedToken = false;
    m_HandedToken = Token();
}

// At 4096 entries the oldest 2048 go in one erase, leaving 2049 with the new call. The remaining
// entries are thus shifted once per 2048 calls and not on each one.
void SocialSdk::Record(std::string call)
{
    // A long run keeps only the latest calls.
    if (m_Calls.size() >= kMaxRecordedCalls)
        m_Calls.erase(m_Calls.begin(), m_Calls.begin() + kMaxRecordedCalls / 2);
    m_Calls.push_back(std::move(call));
}

// With no folder set this would point at the file system's root, so the methods that open files
// test m_Folder first.
std::string SocialSdk::Path(std::string_view name) const
{
    return m_Folder + "/social/" + std::string(name);
}

bool SocialSdk::ReadState(std::string_view text, JsonValue& state, std::string& error)
{
    JsonValue value;
    if (!ParseSocialJson(text, value, error))
        return false;
    // A bare array or number is valid JSON, but the lookups by name need an object at the root.
    // The caller's state is replaced only after this test.
    if (value.kind != JsonValue::kObject)
    {
        error = "the state is not a JSON object";
        return false;
    }
    state = std::move(value);
    return true;
}

bool SocialSdk::Initialize(std::string& error, bool& hidden)
{
    Record("init");
    hidden = false;
    // A scripted hide works once and returns before the state is touched, so the next call loads
    // as usual.
    if (m_HideNextInit)
    {
        m_HideNextInit = false;
        hidden = true;
        return false;
    }
    m_State = JsonValue::Object();
    m_StateWritable = true;
    if (m_Folder.empty())
        return true;
    std::string text;
    bool missing = false;
    std::string path = Path("state.json");
    if (!ReadWholeFile(path, text, missing))
    {
        // No file yet means a first run: the state stays empty and writable, and the first save
        // creates it.
        if (missing)
            return true;
        error = "cannot read " + path;
        // Blocks SaveState until the next Initialize or Reset, so that the empty state in memory
        // does not replace the file that could not be read.
        m_StateWritable = false;
        return false;
    }
    if (!ReadState(text, m_State, error))
    {
        error = path + ": " + error;
        m_State = JsonValue::Object();
        m_StateWritable = false;
        return false;
    }
    return true;
}

// Leaves two entries in the call list, "activate" and "event activate_app". The identifier comes
// from the state, so before Initialize it is the default one.
void SocialSdk::ActivateApp()
{
    Record("activate");
    LogAppEvent("activate_app", {{"app", AppId()}});
}

bool SocialSdk::IsLoggedIn() const
{
    const JsonValue* loggedIn = m_State.Find("loggedIn");
    // The flag must be a JSON true; 1 or "true" does not count. A log-in flag without a user is
    // ignored as well.
    return m_Initialized && loggedIn != nullptr && loggedIn->kind == JsonValue::kBool && loggedIn->flag &&
           m_State.Find("user") != nullptr;
}

// Gives an empty token when nobody is logged in. Fields missing from the state keep their
// defaults, so an absent expiry reads as 0. A handed-over token is not considered here;
// HandedOverToken returns that one.
Token SocialSdk::CurrentToken() const
{
    Token token;
    if (!IsLoggedIn())
        return token;
    if (const JsonValue* text = m_State.Find("token"))
        token.text = text->TextOr("");
    if (const JsonValue* expires = m_State.Find("expires"); expires != nullptr && expires->kind == JsonValue::kNumber)
        token.expiryUnixSeconds = std::strtoll(expires->text.c_str(), nullptr, 10);
    if (const JsonValue* permissions = m_State.Find("permissions"); permissions != nullptr)
        for (const JsonValue& p : permissions->items)
            if (p.kind == JsonValue::kString)
                token.permissions.push_back(p.text);
    if (const JsonValue* user = m_State.Find("user"))
        if (const JsonValue* id = user->Find("id"))
            token.userId = id->TextOr("");
    return token;
}

// Answers are used up in the order they were scripted, one per log-in, refresh or graph call,
// whichever comes first.
bool SocialSdk::TakeScripted(Answer& answer)
{
    if (m_Scripted.empty())
        return false;
    answer = std::move(m_Scripted.front());
    m_Scripted.pop_front();
    return true;
}

Answer SocialSdk::RefreshToken()
{
    Record("refresh");
    Answer answer;
    if (TakeScripted(answer))
        return answer;
    if (!IsLoggedIn())
    {
        answer.error = "not logged in";
        return answer;
    }
    JsonValue raw = JsonValue::Object();
    // Refreshing issues nothing new: the answer repeats the token in the state, and its expiry
    // stays as it was.
    raw.Set("access_token", JsonValue::String(CurrentToken().text));
    answer.raw = WriteSocialJson(raw);
    return answer;
}

// Needs an account in the state, as there is nobody to ask for one. The publish flag changes only
// the recorded name; both kinds of permission go into the same list.
Answer SocialSdk::LogIn(const std::vector<std::string>& permissions, bool publish)
{
    Record(publish ? "login-publish" : "login-read");
    Answer answer;
    if (TakeScripted(answer))
        return answer;
    const JsonValue* user = m_State.Find("user");
    if (!m_Initialized || user == nullptr || user->kind != JsonValue::kObject || user->Find("id") == nullptr)
    {
        answer.error = "no account";
        return answer;
    }
    JsonValue* granted = m_State.Find("permissions");
    if (granted == nullptr || granted->kind != JsonValue::kArray)
    {
        m_State.Set("permissions", JsonValue::Array());
        // Looked up again because Set stored the array inside the tree, while the old pointer was
        // null or led to a value of another kind.
        granted = m_State.Find("permissions");
    }
    for (const std::string& p : permissions)
    {
        // Permissions add up over several log-ins; one granted before is not listed twice.
        bool present = std::any_of(granted->items.begin(), granted->items.end(),
                                   [&](const JsonValue& g) { return g.kind == JsonValue::kString && g.text == p; });
        if (!present)
            granted->items.push_back(JsonValue::String(p));
    }
    m_State.Set("loggedIn", JsonValue::Bool(true));
    if (m_State.Find("token") == nullptr)
        m_State.Set("token", JsonValue::String("token-" + user->Find("id")->TextOr("user")));
    // 60 * 24 * 3600 is 5184000 seconds, so a new expiry lies sixty days ahead. One already in the
    // state is kept.
    if (m_State.Find("expires") == nullptr)
        m_State.Set("expires", JsonValue::Number(static_cast<int64_t>(std::time(nullptr)) + 60 * 24 * 3600));
    SaveState();
    JsonValue raw = JsonValue::Object();
    raw.Set("access_token", JsonValue::String(CurrentToken().text));
    answer.raw = WriteSocialJson(raw);
    return answer;
}

void SocialSdk::LogOut()
{
    Record("logout");
    m_HasHandedToken = false;
    // User, token and permissions stay in the state, so a later log-in finds them again. When the
    // flag was never set there is nothing to change, and no file is written.
    if (m_State.Find("loggedIn") != nullptr)
    {
        m_State.Set("loggedIn", JsonValue::Bool(false));
        SaveState();
    }
}

// A missing list gives {"data":[]} and not an error. Entries that are not objects are skipped, and
// the order is that of the state.
JsonValue SocialSdk::ScoresAnswer(const char* list) const
{
    JsonValue data = JsonValue::Array();
    if (const JsonValue* scores = m_State.Find(list))
        for (const JsonValue& entry : scores->items)
            if (entry.kind == JsonValue::kObject)
                data.items.push_back(ScoreElement(entry));
    JsonValue raw = JsonValue::Object();
    raw.Set("data", std::move(data));
    return raw;
}

// Finds the current user's entry or appends one with the id and, if known, the name. The caller
// must have checked the log-in, since the id comes from CurrentToken. The pointer leads into the
// list's storage and should be used at once, because a later append can move the entries.
JsonValue* SocialSdk::UserEntry(const char* list)
{
    std::string id = CurrentToken().userId;
    JsonValue* scores = m_State.Find(list);
    if (scores == nullptr || scores->kind != JsonValue::kArray)
    {
        m_State.Set(list, JsonValue::Array());
        scores = m_State.Find(list);
    }
    for (JsonValue& entry : scores->items)
        if (const JsonValue* entryId = entry.Find("id"); entryId != nullptr && entryId->TextOr("") == id)
            return &entry;
    JsonValue entry = JsonValue::Object();
    entry.Set("id", JsonValue::String(id));
    if (const JsonValue* user = m_State.Find("user"))
        if (const JsonValue* name = user->Find("name"))
            entry.Set("name", *name);
    scores->items.push_back(std::move(entry));
    return &scores->items.back();
}

Answer SocialSdk::Graph(std::string_view path, bool post, const FormFields& fields, const std::vector<uint8_t>* bytes)
{
    Record(std::string(post ? "graph POST " : "graph GET ") + std::string(path));
    Answer answer;
    if (TakeScripted(answer))
        return answer;
    if (!IsLoggedIn())
    {
        answer.error = "not logged in";
        return answer;
    }
    std::string userId = CurrentToken().userId;
    size_t slash = path.find('/');
    std::string_view subject = path.substr(0, slash);
    // For "42/picture" the subject is "42" and the rest "picture". Without a slash the subject is
    // the whole path and the rest is empty.
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (!post && rest == "scores" && (subject == AppId() || subject == userId))
    {
        answer.raw = WriteSocialJson(ScoresAnswer(subject == AppId() ? "appScores" : "friendScores"));
        return answer;
    }
    // Comparing only the first seven characters lets a query follow, as in
    // "42/picture?type=large"; the query itself has no effect.
    if (!post && rest.substr(0, 7) == "picture")
    {
        const JsonValue* pictures = m_State.Find("pictures");
        const JsonValue* file = pictures != nullptr ? pictures->Find(subject) : nullptr;
        if (file == nullptr || file->kind != JsonValue::kString)
        {
            answer.error = "no picture";
            return answer;
        }
        JsonValue data = JsonValue::Object();
        data.Set("url", JsonValue::String("file://" + Path(file->text)));
        JsonValue raw = JsonValue::Object();
        raw.Set("data", std::move(data));
        answer.raw = WriteSocialJson(raw);
        return answer;
    }
    if (post && path == "me/scores")
    {
        auto score = std::find_if(fields.begin(), fields.end(), [](const auto& f) { return f.first == "score"; });
        if (score == fields.end())
        {
            answer.error = "no score";
            return answer;
        }
        char* end = nullptr;
        long long value = std::strtoll(score->second.c_str(), &end, 10);
        // strtoll leaves end at the first character it did not use, so "12abc" is refused at the
        // 'a'. An empty text would leave end on the terminating NUL and look like a complete
        // number, hence the separate test.
        if (score->second.empty() || *end != '\0')
        {
            answer.error = "the score is not a number";
            return answer;
        }
        // The user appears in both lists, so both are updated and later reads agree. The new score
        // replaces the old one even when it is lower.
        for (const char* list : {"friendScores", "appScores"})
            UserEntry(list)->Set("score", JsonValue::Number(value));
        SaveState();
        answer.raw = "{\"success\":true}";
        return answer;
    }
    if (post && path == "me/photos" && bytes != nullptr)
    {
        // The counter also advances without a folder, so the ids run photo-1, photo-2 in either
        // case. Such a name needs no JSON escaping, which is why the answer below can be put
        // together by hand.
        std::string name = "photo-" + std::to_string(++m_Photos);
        if (!m_Folder.empty())
        {
            MakeFolder(m_Folder + "/social");
            std::ofstream out(Path(name + ".png"), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        }
        answer.raw = "{\"id\":\"" + name + "\"}";
        return answer;
    }
    answer.error = "unknown request " + std::string(path);
    return answer;
}

std::string SocialSdk::AppId() const
{
    if (const JsonValue* id = m_State.Find("appId"); id != nullptr && id->kind == JsonValue::kString)
        return id->text;
    return kDefaultAppId;
}

void SocialSdk::LogAppEvent(std::string_view name, FormFields parameters)
{
    Record("event " + std::string(name));
    if (m_Folder.empty())
        return;
    // The stable sort keeps parameters of the same key in the order given. Event "win" with b=2
    // and a=1 becomes "win a=1 b=2".
    std::stable_sort(parameters.begin(), parameters.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string line(name);
    for (const auto& [key, value] : parameters)
        line += " " + key + "=" + value;
    // Line breaks inside a name or value become spaces, so one event stays one line. This has to
    // happen before the closing line feed is added.
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    line += '\n';
    MakeFolder(m_Folder);
    MakeFolder(m_Folder + "/social");
    std::FILE* file = std::fopen(Path("events.txt").c_str(), "ab");
    if (file == nullptr)
        return;
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

void SocialSdk::SetAccessToken(std::string_view text, int64_t nowUnixSeconds)
{
    Record("set-token");
    m_HandedToken = Token();
    m_HandedToken.text = std::string(text);
    // The token is kept whatever the checks below decide; they only settle whether it also logs
    // the user in.
    m_HasHandedToken = true;
    const JsonValue* token = m_State.Find("token");
    const JsonValue* expires = m_State.Find("expires");
    // The expiry must lie after now: with both at 1000 the token counts as expired. A state
    // without an expiry does not log in either.
    if (!m_Initialized || text.empty() || token == nullptr || token->TextOr("") != text || expires == nullptr ||
        std::strtoll(expires->TextOr("0").c_str(), nullptr, 10) <= nowUnixSeconds || m_State.Find("user") == nullptr)
        return;
    m_State.Set("loggedIn", JsonValue::Bool(true));
    SaveState();
}

bool SocialSdk::HandedOverToken(Token& token) const
{
    // A flag of its own is needed because an empty handed-over text is valid and still answers
    // true.
    if (!m_HasHandedToken)
        return false;
    token = m_HandedToken;
    return true;
}

void SocialSdk::SaveState()
{
    if (m_Folder.empty() || !m_StateWritable)
        return;
    MakeFolder(m_Folder);
    MakeFolder(m_Folder + "/social");
    std::string path = Path("state.json");
    // Writing beside the file and renaming at the end means a failed or interrupted write leaves
    // the former state in place. Failures are not reported; the state in memory stays current.
    std::string temporary = path + ".tmp";
    std::string text = WriteSocialJson(m_State);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands left of && so that the file is closed even after a short write. Its result
    // counts too, as buffered bytes may reach the disk only then.
    ok = std::fclose(file) == 0 && ok;
    if (ok)
        std::rename(temporary.c_str(), path.c_str());
    else
        std::remove(temporary.c_str());
}

SocialSdk& TheSocialSdk()
{
    // Created on the first call, so its use does not depend on the order in which other static
    // objects are constructed.
    static SocialSdk sdk;
    return sdk;
}
} // namespace socialsdk

extern "C" void SocialSetAccessToken(const char* token)
{
    // Null changes nothing, whereas an empty text goes through and replaces the handed-over token
    // with an empty one.
    if (token == nullptr)
        return;
    socialsdk::TheSocialSdk().SetAccessToken(token, static_cast<int64_t>(std::time(nullptr)));
}
