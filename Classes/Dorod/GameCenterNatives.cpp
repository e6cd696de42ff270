/*
 * Implements the script engine's Game Center calls on top of the gamekit service, and registers
 * them by their managed names. Calls from script turn managed strings and arrays into native ones,
 * ask the service, and answer later through managed wrapper methods, with the script's callback
 * kept alive by a shared handle. The service is loaded on first use, and the platform record, the
 * achievement cache and the sign-in flags are shared by the calls. A leaderboard is tied to its
 * native holder through a field of the managed object, so late answers find the holder again from
 * its owner.
 */
#include "Classes/Dorod/GameCenterNatives.h"

#include "Classes/Dorod/GameCenterRecords.h"
#include "Classes/Dorod/GameCenterResults.h"
#include "Managed/DorodEngine/GameCenterModule/GameCenterPlatform.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include "Runtime/BaseClasses/PlayerPause.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Log.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::SocialPlatforms;
using namespace DorodEngine::SocialPlatforms::GameCenter;

// The placeholder of a player without a photo (or whose photo failed).
const int kGameCenterPlaceholderSize = 76;
// The texture format the service's pictures are decoded into.
const int32_t kGameCenterTextureFormat = 5;

// ---- The service, loaded once -----------------------------------------------

bool g_GameKitLoadTried = false;
// The outcome of the one load attempt. LoadGameKit keeps answering from it until
// ResetGameCenterNativesForTests clears both flags.
bool g_GameKitLoaded = false;
// Read during the load attempt alone, so a test has to set it before the first use of the service
// or after a reset.
bool g_GameKitMissingForTests = false;
std::string g_GameKitFolderForTests;
std::function<void(bool)> g_FocusForTests;

// The sign-in view and the service's screens change focus through this one place, so a test hook
// sees the changes without the player's own focus being touched.
void GameCenterSetFocus(bool focus)
{
    if (g_FocusForTests)
        g_FocusForTests(focus);
    else
        SetPlayerFocus(focus);
}
// Where the service's answers run when set; otherwise they go to the main queue.
std::function<void(std::function<void()>)> g_AnswerQueue;
std::function<void(const std::string&)> g_SystemLog;

// The default route prints through a fixed "%s" format, so a percent sign in a player's name or an
// error text is printed as it is and not read as a format.
void GameCenterSystemLog(const std::string& line)
{
    if (g_SystemLog)
        g_SystemLog(line);
    else
        HeadlessNSLog("%s", line.c_str());
}

// Gives the service or null. The pointer refers to one shared object that callers don't own, and
// after the first attempt the answer is the same on each call until a reset.
gamekit::GameKit* LoadGameKit()
{
    if (!g_GameKitLoadTried)
    {
        // Set before the attempt, so a missing service isn't looked for again on later calls.
        g_GameKitLoadTried = true;
        g_GameKitLoaded = !g_GameKitMissingForTests;
        if (g_GameKitLoaded)
        {
            gamekit::GameKit& kit = gamekit::TheGameKit();
            std::string error;
            // An empty test folder means the player's persistent data path.
            const std::string folder =
                g_GameKitFolderForTests.empty() ? std::string(GetPersistentDataPath().c_str()) : g_GameKitFolderForTests;
            // A state file that cannot be read is logged and no more: the service still counts as
            // loaded and the calls go on.
            if (!kit.Open(folder, error))
                LogString(("Game Center: the service's state file is not read: " + error).c_str(), __FILE__,
                          __LINE__, kLogModeError);
            // The hook is looked up when an answer arrives, not when this block is installed, so
            // an answer queue set after the load still takes effect.
            kit.SetAnswerQueue([](std::function<void()> block) {
                if (g_AnswerQueue)
                    g_AnswerQueue(std::move(block));
                else
                    DispatchAsyncMain(std::move(block));
            });
        }
    }
    return g_GameKitLoaded ? &gamekit::TheGameKit() : nullptr;
}

// ---- The platform record --------------------------------------------------

struct GameCenterPlatformRecord
{
    // Decided once, when the record is made. While it is true LoadGameKit gives a service, which
    // is why the queries below use its result without a null test.
    bool available = false;
    // The local player's photo (a Texture2D), or the placeholder.
    ScriptingGCHandle photo;
};

// Made on first use by GameCenterGetPlatform and deleted by the reset for tests.
GameCenterPlatformRecord* g_Platform = nullptr;
// True between the service showing its sign-in view and the handler's next call, so that focus is
// given back only when it was taken.
bool g_AuthenticationViewShown = false;
// Passed to the service with the achievement reports; changing it affects later reports, not those
// already sent.
bool g_DefaultBanner = false;

GameCenterPlatformRecord& GameCenterGetPlatform()
{
    // The layout check runs here once for the record's life. A mismatch is logged but doesn't turn
    // the service off, because the records are still passed by address to the managed side.
    if (g_Platform == nullptr)
    {
        g_Platform = new GameCenterPlatformRecord();
        g_Platform->available = LoadGameKit() != nullptr;
        if (g_Platform->available && !GameCenterRecordLayoutsMatch())
            LogString("Game Center: the managed records do not match the native side; results may be wrong",
                      __FILE__, __LINE__, kLogModeError);
    }
    return *g_Platform;
}

// ---- Callbacks held until their answer -------------------------------------

// A strong handle on a script's callback, shared by the answer blocks of one
// request; the queue takes it over when the answer is queued.
struct GameCenterCallbackHold
{
    ScriptingGCHandle handle;
    // Runs when the last block sharing the hold is destroyed, so a request that ends without an
    // answer still lets its callback go.
    ~GameCenterCallbackHold() { handle.ReleaseAndClear(); }
};
using GameCenterCallbackRef = std::shared_ptr<GameCenterCallbackHold>;

// A null callback gives a hold with an empty handle, never a null hold, so the answer blocks can
// use hold->handle without testing the pointer.
GameCenterCallbackRef HoldGameCenterCallback(ScriptingObjectPtr callback)
{
    auto hold = std::make_shared<GameCenterCallbackHold>();
    if (callback != nullptr)
        hold->handle.AcquireStrong(callback);
    return hold;
}

// Resolved at the time of the answer and not stored earlier, since the handle is what keeps the
// object reachable in between.
ScriptingObjectPtr CallbackObject(const GameCenterCallbackRef& hold) { return hold->handle.Resolve(); }

// ---- Text ------------------------------------------------------------------

std::string GameCenterText(ScriptingStringPtr text)
{
    // A null managed string becomes an empty one, so callers needn't tell the two apart.
    return text == nullptr ? std::string() : std::string(ScriptingStringToCppString(text).c_str());
}

// The text goes over as a C string, so it ends at the first zero byte if it holds one.
ScriptingStringPtr GameCenterString(const std::string& text) { return ScriptingStringNew(text.c_str()); }

// Copies a managed string array into native strings, which can then outlive the script's call. A
// null array gives an empty list; a null element gives an empty string and keeps its place.
std::vector<std::string> GameCenterTexts(ScriptingArrayPtr array)
{
    std::vector<std::string> texts;
    if (array == nullptr)
        return texts;
    auto* strings = reinterpret_cast<vo::Array<vo::Vo2ZozString*>*>(array);
    for (uintptr_t i = 0; i < strings->maxLength; ++i)
        texts.push_back(GameCenterText(strings->Data()[i]));
    return texts;
}

// The time as UTC text for the log lines, whatever the device's time zone: 0 gives "1970-01-01
// 00:00:00 +0000".
std::string GameCenterDateText(int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // The reentrant form fills the local struct, so two threads formatting dates don't share a
    // buffer. It breaks the time down as UTC, which is what makes the fixed +0000 true.
    gmtime_r(&time, &parts);
    char buffer[64];
    std::strftime(buffer, sizeof(buffer), "%Y-%m-%d %H:%M:%S +0000", &parts);
    return buffer;
}

// Whole seconds as the records carry them: truncated to 32 bits.
int32_t GameCenterRecordDate(int64_t seconds) { return static_cast<int32_t>(static_cast<uint32_t>(seconds)); }

// ---- Textures --------------------------------------------------------------

ScriptingObjectPtr GameCenterNewTexture(int32_t width, int32_t height)
{
    // The managed constructor can throw. The exception is stopped here and becomes null, because
    // service answers call this from native blocks; callers have to allow for a null texture.
    try
    {
        return reinterpret_cast<ScriptingObjectPtr>(vo::New<Texture2D_o>(width, height, kGameCenterTextureFormat, false));
    }
    catch (const vo::ManagedException&)
    {
        LogString("Game Center: a texture for a picture could not be made", __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
}

// Makes a new texture on each call, so a later change to one player's picture cannot show up on
// another's.
ScriptingObjectPtr GameCenterPlaceholder() { return GameCenterNewTexture(kGameCenterPlaceholderSize, kGameCenterPlaceholderSize); }

// The size a PNG's header states; false for bytes that are not a PNG whose
// size a texture can hold.
bool GameCenterPngSize(const std::string& bytes, int32_t& width, int32_t& height)
{
    // The eight bytes that open a PNG file, as the format defines them.
    static const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    // The header chunk's name lies at bytes 12 to 15, the width at 16 to 19 and the height at 20
    // to 23, so 24 bytes are the least that can be read. The size test comes first and keeps the
    // later reads inside the string.
    if (bytes.size() < 24 || bytes.compare(0, 8, reinterpret_cast<const char*>(kSignature), 8) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return false;
    // Reads a big-endian 32-bit number: the bytes 0, 0, 1, 44 give 1 * 256 + 44 = 300. The cast to
    // uint8_t comes first because a char may be signed, and a byte of 128 or more would otherwise
    // spread its sign over the upper bits.
    auto word = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    const uint32_t w = word(16);
    const uint32_t h = word(20);
    // Refuses zero and oversized values before a texture is made from them. The upper bound also
    // makes the casts to int32_t below exact. On refusal the caller's width and height stay
    // unchanged.
    if (w == 0 || h == 0 || w > 16384 || h > 16384)
        return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

// A texture of the image's size with its PNG decoded into it.
ScriptingObjectPtr GameCenterTextureFromImage(const std::string& png)
{
    int32_t width = 0;
    int32_t height = 0;
    if (!GameCenterPngSize(png, width, height))
    {
        LogString("Game Center: a picture from the service is not a PNG image; the placeholder stands in", __FILE__,
                  __LINE__, kLogModeError);
        return GameCenterPlaceholder();
    }
    ScriptingObjectPtr texture = GameCenterNewTexture(width, height);
    // The managed texture is only a wrapper; the pixels belong to the native object behind it. The
    // pointer stays null when the texture couldn't be made, and decoding is then skipped.
    Texture2D* native = texture != nullptr ? static_cast<Texture2D*>(GetCachedPtrFromScriptingWrapper(texture)) : nullptr;
    if (native != nullptr)
        LoadImageIntoTexture(*native, reinterpret_cast<const uint8_t*>(png.data()), png.size(), false, false);
    return texture;
}

// A photo gives its texture; no photo with an error the placeholder; no
// photo and no error an empty (0 by 0) picture.
ScriptingObjectPtr GameCenterTextureFromPhoto(const std::string& photo, const gamekit::Error& error)
{
    // The photo is tested before the error, so picture bytes win if both arrive.
    if (!photo.empty())
        return GameCenterTextureFromImage(photo);
    if (!error.empty())
        return GameCenterPlaceholder();
    return GameCenterNewTexture(0, 0);
}

// ---- Sign-in and the local player -----------------------------------------

void GameCenterAuthenticationHandler(gamekit::View view, const gamekit::Error& error)
{
    // The handler can be called more than once for one sign-in: first to say that the view is up,
    // then with the outcome. Only the outcome reaches the script.
    gamekit::GameKit* kit = LoadGameKit();
    if (view == gamekit::View::kSignIn)
    {
        // The service's sign-in view is on screen (presented on the root
        // view controller): the game loses focus until it closes.
        g_AuthenticationViewShown = true;
        GameCenterSetFocus(false);
        return;
    }
    // A sign-in that needed no view never took the focus, so there is nothing to give back then.
    if (g_AuthenticationViewShown)
    {
        GameCenterSetFocus(true);
        g_AuthenticationViewShown = false;
    }
    // No error alone isn't enough: the player must also be signed in, otherwise the script gets 0
    // with no message.
    if (kit != nullptr && error.empty() && kit->Player().authenticated)
    {
        const std::string id = kit->Player().id;
        // Success is held back until the photo request has answered, so that the local player's
        // picture is already stored when the script hears of the sign-in and asks for it.
        kit->LoadPhotoAsync(id, [](std::string photo, gamekit::Error photoError) {
            GameCenterPlatformRecord& platform = GameCenterGetPlatform();
            // Drops the previous picture's handle before another is taken, so an old texture isn't
            // kept alive after a second sign-in.
            platform.photo.ReleaseAndClear();
            ScriptingObjectPtr texture = GameCenterTextureFromPhoto(photo, photoError);
            if (texture != nullptr)
                platform.photo.AcquireStrong(texture);
            // Sent even if the photo failed or no texture could be made: a missing picture doesn't
            // turn a sign-in into a failure.
            GameCenterQueueIntString("AuthenticateCallbackWrapper", 1, nullptr);
        });
        return;
    }
    GameCenterQueueIntString("AuthenticateCallbackWrapper", 0, error.empty() ? nullptr : error.c_str());
}

// Answers at once when there is no service or the player is already signed in; otherwise the
// outcome comes through GameCenterAuthenticationHandler.
void GameCenterAuthenticate()
{
    GameCenterPlatformRecord& platform = GameCenterGetPlatform();
    if (!platform.available)
    {
        GameCenterInvokeIntString("AuthenticateCallbackWrapper", 0, "GameCenter is not supported");
        return;
    }
    gamekit::GameKit* kit = LoadGameKit();
    if (kit->Player().authenticated)
    {
        GameCenterInvokeIntString("AuthenticateCallbackWrapper", 1, nullptr);
        return;
    }
    kit->AuthenticateAsync(&GameCenterAuthenticationHandler);
}

int32_t GameCenterIsAuthenticated()
{
    GameCenterPlatformRecord& platform = GameCenterGetPlatform();
    // The && binds before the ?:, so this reads as (available and authenticated) ? 1 : 0, and the
    // service isn't touched when it is absent.
    return platform.available && LoadGameKit()->Player().authenticated ? 1 : 0;
}

// Without a service the script gets an empty string, not null. The same holds for the user id
// below.
ScriptingStringPtr GameCenterUserName()
{
    GameCenterPlatformRecord& platform = GameCenterGetPlatform();
    return GameCenterString(platform.available ? LoadGameKit()->Player().name : std::string());
}

ScriptingStringPtr GameCenterUserID()
{
    GameCenterPlatformRecord& platform = GameCenterGetPlatform();
    return GameCenterString(platform.available ? LoadGameKit()->Player().id : std::string());
}

int32_t GameCenterIsUnderage()
{
    GameCenterPlatformRecord& platform = GameCenterGetPlatform();
    return platform.available && LoadGameKit()->IsUnderage() ? 1 : 0;
}

// Gives the photo kept at sign-in, or a placeholder that then takes its place in the record. A
// signed-in player without a kept picture gets a placeholder on the first call and that same
// texture on later ones; a player who isn't signed in gets a new one on each call.
ScriptingObjectPtr GameCenterUserImage()
{
    GameCenterPlatformRecord& platform = GameCenterGetPlatform();
    if (GameCenterIsAuthenticated() != 0 && platform.photo.HasTarget())
        return platform.photo.Resolve();
    ScriptingObjectPtr placeholder = GameCenterPlaceholder();
    // Also drops a real photo when the player is no longer signed in, so it isn't shown again
    // later from the record.
    platform.photo.ReleaseAndClear();
    if (placeholder != nullptr)
        platform.photo.AcquireStrong(placeholder);
    return placeholder;
}

// ---- Players ---------------------------------------------------------------

// One players request: its completion runs once, after its last photo.
struct GameCenterPlayersRequest
{
    // Kept in a shared object because the photo answers, which may come after
    // GameCenterProcessUsers has returned, count together towards one completion.
    std::function<void()> completion;
    size_t total = 0;
    size_t arrived = 0;
};

void GameCenterProcessUsers(const std::vector<gamekit::PlayerInfo>& players, bool friends,
                            const std::function<void()>& completion,
                            const std::function<int32_t(const gamekit::PlayerInfo&)>& isFriend)
{
    // Tells the script how many players to expect, fills each place with a placeholder record,
    // then replaces the pictures as they arrive. The place is the index in players, so a player
    // listed twice fills two places.
    const int32_t count = static_cast<int32_t>(players.size());
    GameCenterInvokeInt(friends ? "ClearFriends" : "ClearUsers", count);
    auto request = std::make_shared<GameCenterPlayersRequest>();
    request->completion = completion;
    // The full count is stored before the first photo is asked for. With three players the
    // completion runs on the third answer, in whatever order the answers come.
    request->total = players.size();
    for (int32_t i = 0; i < count; ++i)
    {
        const gamekit::PlayerInfo& player = players[static_cast<size_t>(i)];
        GcUserProfileDataRecord record{};
        record.userName = GameCenterString(player.alias);
        record.userID = GameCenterString(player.id);
        record.isFriend = isFriend(player);
        // The record goes out with a picture already in it, so the script has something to show
        // before the photo's answer.
        record.image = GameCenterPlaceholder();
        GameCenterInvokeAddressInt(friends ? "SetFriends" : "SetUser", &record, i);
        // The block captures the index and the shared request by value; the player reference and
        // the record end with this pass of the loop.
        LoadGameKit()->LoadPhotoAsync(player.id, [request, friends, i](std::string photo, gamekit::Error error) {
            ScriptingObjectPtr texture = GameCenterTextureFromPhoto(photo, error);
            GameCenterInvokeObjectInt(friends ? "SetFriendImage" : "SetUserImage", texture, i);
            // Counted for failed photos as well, otherwise one failure would keep the completion
            // from ever running.
            if (++request->arrived == request->total)
                request->completion();
        });
    }
    // With no players there is no photo answer to run the completion, so it runs here.
    if (count == 0)
        completion();
}

// The test handed over for the friends list, whose players are friends by definition.
int32_t GameCenterAlwaysFriend(const gamekit::PlayerInfo&) { return 1; }

// Turns ids into players and passes them on to GameCenterProcessUsers. The completion runs on the
// early ways out too, so a caller can rely on it to answer the script.
void GameCenterLoadUserIds(const std::vector<std::string>& ids, bool friends, const std::function<void()>& completion)
{
    if (ids.empty())
    {
        completion();
        return;
    }
    LoadGameKit()->LoadPlayersAsync(ids, [friends, completion](std::vector<gamekit::PlayerInfo> players,
                                                                gamekit::Error error) {
        // An error or an empty answer ends the request with the completion alone; no Clear or Set
        // method is called.
        if (players.empty() || !error.empty())
        {
            completion();
            return;
        }
        if (friends)
        {
            GameCenterProcessUsers(players, true, completion, &GameCenterAlwaysFriend);
            return;
        }
        // Without a list of friend players the service's own flag on each player decides; with
        // one, the list is loaded first and the ids are looked up in it.
        if (!LoadGameKit()->HasFriendPlayers())
        {
            GameCenterProcessUsers(players, false, completion,
                                   [](const gamekit::PlayerInfo& player) { return player.isFriend ? 1 : 0; });
            return;
        }
        // The friends' ids, compared byte for byte.
        LoadGameKit()->LoadFriendsAsync([players, completion](std::vector<gamekit::PlayerInfo> friendList,
                                                              gamekit::Error) {
            // Shared by pointer so that copying the test into a std::function doesn't copy the
            // whole set. An error from the friends request isn't looked at: a player missing from
            // the list received counts as no friend.
            auto ids = std::make_shared<std::set<std::string>>();
            for (const gamekit::PlayerInfo& friendPlayer : friendList)
                ids->insert(friendPlayer.id);
            GameCenterProcessUsers(players, false, completion, [ids](const gamekit::PlayerInfo& player) {
                return ids->count(player.id) != 0 ? 1 : 0;
            });
        });
    });
}

void GameCenterLoadFriends(ScriptingObjectPtr callback)
{
    // Called for its effect: it makes the platform record, and with it the layout check, if no
    // earlier call has done so.
    GameCenterGetPlatform();
    if (LoadGameKit() == nullptr)
        return;
    GameCenterCallbackRef hold = HoldGameCenterCallback(callback);
    // The block owns a share of the hold, so the script's callback lives for as long as a copy of
    // the completion does.
    std::function<void()> completion = [hold] { GameCenterQueueCallbackInt("TriggerFriendsCallbackWrapper", hold->handle, 1); };
    // Errors are not reported: the script sees the friends that arrived.
    if (LoadGameKit()->HasFriendPlayers())
    {
        LoadGameKit()->LoadFriendsAsync([completion](std::vector<gamekit::PlayerInfo> friends, gamekit::Error) {
            GameCenterProcessUsers(friends, true, completion, &GameCenterAlwaysFriend);
        });
        return;
    }
    // The older service's friends' ids, then their players.
    LoadGameKit()->LoadFriendIdsAsync([completion](std::vector<std::string> ids, gamekit::Error) {
        GameCenterLoadUserIds(ids, true, completion);
    });
}

void GameCenterLoadUsers(ScriptingArrayPtr userIds, ScriptingObjectPtr callback)
{
    GameCenterGetPlatform();
    if (LoadGameKit() == nullptr)
        return;
    // Copied before the request goes out, so the later answer doesn't need the managed array.
    const std::vector<std::string> ids = GameCenterTexts(userIds);
    GameCenterCallbackRef hold = HoldGameCenterCallback(callback);
    GameCenterLoadUserIds(ids, false, [hold] { GameCenterQueueCallback("TriggerUsersCallbackWrapper", hold->handle); });
}

// ---- Achievements ------------------------------------------------------------

// The shell's cache of the player's achievements: absent until the first
// load; replaced by loads, filled by a report's load only when still
// absent, changed by reports before the service answers. Guarded: the
// service's answers and the main thread both use it.
Mutex g_AchievementCacheMutex;
// Keyed by achievement id. An empty optional means never loaded, which differs from a loaded map
// with no entries: the first makes a report load the list, the second doesn't.
std::optional<std::map<std::string, gamekit::AchievementInfo>> g_AchievementCache;

// Sends the descriptions first and their images as they arrive, then triggers the script's
// callback once. An error is logged and reported to the script as an empty list.
void GameCenterLoadAchievementDescriptions(ScriptingObjectPtr callback)
{
    if (LoadGameKit() == nullptr)
        return;
    GameCenterCallbackRef hold = HoldGameCenterCallback(callback);
    LoadGameKit()->LoadDescriptionsAsync([hold](std::vector<gamekit::DescriptionInfo> descriptions,
                                                gamekit::Error error) {
        if (!error.empty())
        {
            GameCenterSystemLog("Failed to load achievement descriptions " + error);
            GameCenterQueueInt("ClearAchievementDescriptions", 0);
            GameCenterQueueCallback("TriggerAchievementDescriptionCallback", hold->handle);
            return;
        }
        const int32_t count = static_cast<int32_t>(descriptions.size());
        GameCenterInvokeInt("ClearAchievementDescriptions", count);
        if (count == 0)
        {
            GameCenterQueueCallback("TriggerAchievementDescriptionCallback", hold->handle);
            return;
        }
        // Shared by the image answers, which may come after this block has ended. The answer that
        // brings it up to count triggers the callback.
        auto arrived = std::make_shared<int32_t>(0);
        for (int32_t i = 0; i < count; ++i)
        {
            const gamekit::DescriptionInfo& d = descriptions[static_cast<size_t>(i)];
            GcAchievementDescriptionDataRecord record{};
            record.identifier = GameCenterString(d.id);
            record.title = GameCenterString(d.title);
            // Stays null until the image arrives. If the image fails or is empty, no image call
            // follows and the script keeps the null.
            record.image = nullptr;
            record.achievedDescription = GameCenterString(d.achievedDescription);
            record.unachievedDescription = GameCenterString(d.unachievedDescription);
            record.hidden = d.hidden ? 1 : 0;
            record.points = d.points;
            GameCenterInvokeAddressInt("SetAchievementDescription", &record, i);
            LoadGameKit()->LoadDescriptionImageAsync(d.id, [hold, arrived, count, i](std::string image,
                                                                                   gamekit::Error imageError) {
                if (imageError.empty() && !image.empty())
                    GameCenterInvokeObjectInt("SetAchievementDescriptionImage", GameCenterTextureFromImage(image), i);
                // Outside the image test above, so a missing image counts as arrived and the
                // callback still comes.
                if (++*arrived == count)
                    GameCenterQueueCallback("TriggerAchievementDescriptionCallback", hold->handle);
            });
        }
    });
}

// Loads the achievements, makes them the new cache and hands them to the script as an array. On an
// error the script gets an empty array and the cache keeps what it had.
void GameCenterLoadAchievements(ScriptingObjectPtr callback)
{
    if (LoadGameKit() == nullptr)
        return;
    GameCenterCallbackRef hold = HoldGameCenterCallback(callback);
    LoadGameKit()->LoadAchievementsAsync([hold](std::vector<gamekit::AchievementInfo> achievements, gamekit::Error error) {
        if (!error.empty())
        {
            GameCenterSystemLog("Failed to load achievements " + error);
            achievements.clear();
        }
        // Made after the list was cleared on an error, so its length is then 0; otherwise it has
        // one element for each entry and the loop below stays in range.
        auto* array = GcAchievementDataArray::New(static_cast<intptr_t>(achievements.size()));
        if (error.empty())
        {
            ScopedMutexLock lock(g_AchievementCacheMutex);
            // Starts a new, empty map, so entries that the service no longer lists disappear from
            // the cache.
            g_AchievementCache.emplace();
            for (size_t i = 0; i < achievements.size(); ++i)
            {
                const gamekit::AchievementInfo& a = achievements[i];
                // Derived from the percentage and not taken from the service: 99.9 gives 0 and 100
                // gives 1.
                const bool completed = a.percent >= 100.0;
                char line[512];
                // Bounded by the buffer: a long id cuts the log line short but cannot write past
                // its end.
                std::snprintf(line, sizeof(line), "Nr %d: %s - %d - %s", static_cast<int>(i), a.id.c_str(),
                              completed ? 1 : 0, GameCenterDateText(a.lastReported).c_str());
                GameCenterSystemLog(line);
                (*g_AchievementCache)[a.id] = a;
                GcAchievementData_v& element = array->Data()[i];
                element.m_Identifier = GameCenterString(a.id);
                element.m_PercentCompleted = a.percent;
                element.m_Completed = completed ? 1 : 0;
                element.m_Hidden = 0;
                element.m_LastReportedDate = GameCenterRecordDate(a.lastReported);
            }
        }
        // Comes after the lock's scope has closed, because the script's method may report
        // progress, and that locks the cache again.
        GameCenterInvokeObjectArray("AchievementCallbackWrapper", CallbackObject(hold),
                                    reinterpret_cast<ScriptingArrayPtr>(array));
    });
}

// The report against the cache: nothing to report when the cached
// progress is 100 or at least p (false at once); otherwise the cache
// changes first and the service gets the one achievement.
void GameCenterReportWithCache(double progress, const std::string& id, const std::function<void(bool)>& result)
{
    // A copy of what the cache holds, so the service can be called after the lock is released
    // without touching the map.
    gamekit::AchievementInfo report;
    // The answer is given after the cache's lock is let go: it takes the
    // result queue's lock, which a delivery holds while its method reports
    // again (and so takes the cache's).
    bool nothingToReport = false;
    {
        ScopedMutexLock lock(g_AchievementCacheMutex);
        // The cache must already be loaded when this runs; both routes in GameCenterReportProgress
        // see to that first.
        auto found = g_AchievementCache->find(id);
        if (found != g_AchievementCache->end())
        {
            // With 40 cached, a report of 60 raises the cache to 60 and goes to the service, while
            // 30 or 40 stops here. Progress in the cache therefore never goes down through a
            // report.
            if (found->second.percent >= 100.0 || found->second.percent >= progress)
                nothingToReport = true;
            else
                found->second.percent = progress;
            report = found->second;
        }
        else
        {
            // An id the cache doesn't know is added with the reported progress and sent on; the
            // other fields keep their defaults.
            report.id = id;
            report.percent = progress;
            (*g_AchievementCache)[id] = report;
        }
    }
    if (nothingToReport)
    {
        result(false);
        return;
    }
    LoadGameKit()->ReportAchievementsAsync({report}, g_DefaultBanner,
                                           [result](gamekit::Error error) { result(error.empty()); });
}

// Reports straight against the cache when there is one, otherwise loads the player's achievements
// first so that there is something to compare with.
void GameCenterReportProgress(ScriptingStringPtr identifier, double progress, ScriptingObjectPtr callback)
{
    if (LoadGameKit() == nullptr)
        return;
    const std::string id = GameCenterText(identifier);
    GameCenterCallbackRef hold = HoldGameCenterCallback(callback);
    std::function<void(bool)> result = [hold](bool success) {
        GameCenterQueueCallbackInt("ProgressCallbackWrapper", hold->handle, success ? 1 : 0);
    };
    // The lock covers just this look. It has to be released before GameCenterReportWithCache,
    // which takes it itself.
    bool cached = false;
    {
        ScopedMutexLock lock(g_AchievementCacheMutex);
        cached = g_AchievementCache.has_value();
    }
    if (cached)
    {
        GameCenterReportWithCache(progress, id, result);
        return;
    }
    LoadGameKit()->LoadAchievementsAsync([progress, id, result](std::vector<gamekit::AchievementInfo> achievements,
                                                                gamekit::Error error) {
        // The cache stays absent after a failed load, so the next report tries the load again.
        if (!error.empty())
        {
            result(false);
            return;
        }
        {
            ScopedMutexLock lock(g_AchievementCacheMutex);
            // Another answer may have filled the cache while this load was running. Filling it
            // again would overwrite progress reported since then with the service's older values.
            if (!g_AchievementCache.has_value())
            {
                g_AchievementCache.emplace();
                for (const gamekit::AchievementInfo& a : achievements)
                    (*g_AchievementCache)[a.id] = a;
            }
        }
        // Placed after the inner scope so that the lock is free when the report takes it.
        GameCenterReportWithCache(progress, id, result);
    });
}

void GameCenterResetAllAchievements()
{
    if (LoadGameKit() == nullptr)
        return;
    LoadGameKit()->ResetAchievementsAsync([](gamekit::Error error) {
        // The script's answer is 1 when the service gave no error text, and 0 otherwise.
        GameCenterQueueInt("TriggerResetAchievementCallback", error.empty() ? 1 : 0);
    });
}

void GameCenterShowDefaultAchievementBanner(int32_t value) { g_DefaultBanner = value != 0; }

// ---- Scores and leaderboards -----------------------------------------------

// A managed GcLeaderboard's native holder: the service's query (none until
// handed over) and the managed leaderboard that receives the results.
struct GameCenterLeaderboardRecord
{
    // Stays null while player ids are being looked up, and is set just before the scores are asked
    // for.
    std::shared_ptr<gamekit::BoardQuery> leaderboard;
    // True from the request for scores until its answer, whether that brings scores or an error.
    bool loading = false;
    // A plain pointer that keeps nothing alive. Code that needs the leaderboard across a service
    // answer takes a strong handle from it first.
    ScriptingObjectPtr owner = nullptr;
    // Tells this holder from a later one at the same address.
    uint64_t serial = NextGameCenterLeaderboardSerial();

    static uint64_t NextGameCenterLeaderboardSerial()
    {
        // Counts up from 1 and isn't put back by the test reset, so a number isn't used again
        // while the program runs.
        static uint64_t s_Serial = 0;
        return ++s_Serial;
    }
};

void FillGameCenterScore(GcScoreData_v& element, const gamekit::ScoreInfo& score)
{
    element.m_Category = GameCenterString(score.board);
    // The record carries a 64-bit score as two 32-bit halves. The value 4294967298 gives low 2 and
    // high 1; -1 gives -1 in both. The step through unsigned types makes the shift bring in zeros
    // and cuts the bits without regard to the sign.
    element.m_ValueLow = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(score.value)));
    element.m_ValueHigh = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(score.value) >> 32));
    element.m_Date = GameCenterRecordDate(score.date);
    element.m_FormattedValue = GameCenterString(score.formattedValue);
    element.m_PlayerID = GameCenterString(score.playerId);
    element.m_Rank = score.rank;
}

// Calls a method of the managed leaderboard by name. A name that isn't found is skipped without a
// message, and an exception from the method is received here and not passed to the caller.
void GameCenterInvokeOwner(ScriptingObjectPtr owner, const char* method, ScriptingArgumentList& arguments)
{
    ScriptingMethodCall call = ScriptingMethodCall::ScriptingMethodCallByName(owner, method);
    if (call.GetMethod() == nullptr)
        return;
    call.Arguments().CopyFrom(arguments);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

// The owner's handle is held while the query runs; owner null for a load
// by category alone.
void GameCenterLoadLeaderboardScores(std::shared_ptr<gamekit::BoardQuery> query, GameCenterLeaderboardRecord* record,
                                     ScriptingObjectPtr callback)
{
    // Asks for the scores and answers in one of two ways. With an owner the results are written
    // into the managed leaderboard and the callback gets 1 or 0; without one the callback is
    // handed the array of scores itself.
    GameCenterCallbackRef hold = HoldGameCenterCallback(callback);
    GameCenterCallbackRef owner = HoldGameCenterCallback(record != nullptr ? record->owner : nullptr);
    if (record != nullptr)
        record->loading = true;
    // The block also captures the query, so it lives until the answer even if the holder is
    // disposed in the meantime.
    LoadGameKit()->LoadScoresAsync(*query, [hold, owner, query](gamekit::BoardResult result, gamekit::Error error) {
        const size_t count = error.empty() ? result.scores.size() : 0;
        // Made on an error as well, with length 0, because the way without an owner hands the
        // array over in both cases.
        auto* array = GcScoreDataArray::New(static_cast<intptr_t>(count));
        ScriptingObjectPtr target = owner->handle.Resolve();
        if (target != nullptr)
        {
            // The holder is reached afresh through its owner, since the record pointer passed in
            // may have been deleted while the query ran. A disposed leaderboard has 0 in this
            // field and is skipped.
            auto* board = reinterpret_cast<GcLeaderboard_o*>(target);
            if (auto* holder = reinterpret_cast<GameCenterLeaderboardRecord*>(board->m_InternalLeaderboard))
                holder->loading = false;
        }
        if (!error.empty())
        {
            GameCenterSystemLog("Failed to load scores " + error);
            if (target != nullptr)
                GameCenterQueueCallbackInt("LeaderboardCallbackWrapper", hold->handle, 0);
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
            {
                const gamekit::ScoreInfo& score = result.scores[i];
                char line[512];
                std::snprintf(line, sizeof(line), "Nr %d: %s - %s - %s", static_cast<int>(i), score.playerId.c_str(),
                              score.formattedValue.c_str(), GameCenterDateText(score.date).c_str());
                GameCenterSystemLog(line);
                FillGameCenterScore(array->Data()[i], score);
            }
            if (target != nullptr)
            {
                ScriptingArgumentList scores;
                scores.AddArray(reinterpret_cast<ScriptingArrayPtr>(array));
                GameCenterInvokeOwner(target, "SetScores", scores);
                // The player's own score comes apart from the list and may be absent; the
                // leaderboard's local score is then not set by this answer.
                if (result.hasLocalScore)
                {
                    GcScoreData_v local{};
                    FillGameCenterScore(local, result.localScore);
                    ScriptingArgumentList localScore;
                    localScore.AddStruct(&local);
                    GameCenterInvokeOwner(target, "SetLocalScore", localScore);
                }
                // Copied into a local because the argument list takes an address, which has to
                // stay valid through the call below.
                uint32_t maxRange = result.maxRange;
                ScriptingArgumentList range;
                range.AddStruct(&maxRange);
                GameCenterInvokeOwner(target, "SetMaxRange", range);
                ScriptingArgumentList title;
                title.AddStringObject(GameCenterString(result.title));
                GameCenterInvokeOwner(target, "SetTitle", title);
                // Queued after the setters have run, so the script finds the scores, range and
                // title in place when its callback comes.
                GameCenterQueueCallbackInt("LeaderboardCallbackWrapper", hold->handle, 1);
            }
        }
        if (target == nullptr)
        {
            GameCenterInvokeObjectArray("ScoreLoaderCallbackWrapper", CallbackObject(hold),
                                        reinterpret_cast<ScriptingArrayPtr>(array));
            // The answer has been given, so the callback is let go now and needn't wait for the
            // last copy of the block to go away.
            hold->handle.ReleaseAndClear();
        }
    });
}

void GameCenterReportScore(int64_t score, ScriptingStringPtr category, ScriptingObjectPtr callback)
{
    if (LoadGameKit() == nullptr)
        return;
    GameCenterCallbackRef hold = HoldGameCenterCallback(callback);
    LoadGameKit()->ReportScoreAsync(GameCenterText(category), score, [hold](gamekit::Error error) {
        GameCenterQueueCallbackInt("ScoreCallbackWrapper", hold->handle, error.empty() ? 1 : 0);
    });
}

// Loads by category without a managed leaderboard: the null record makes the answer go through the
// score loader's callback. It asks for a single score, starting at 1.
void GameCenterLoadScores(ScriptingStringPtr category, ScriptingObjectPtr callback)
{
    if (LoadGameKit() == nullptr)
        return;
    auto query = std::make_shared<gamekit::BoardQuery>();
    query->id = GameCenterText(category);
    query->timeScope = 2;
    query->from = 1;
    query->count = 1;
    GameCenterLoadLeaderboardScores(query, nullptr, callback);
}

// The leaderboard for a query: a plain one without player ids; with them,
// one of the players the service finds for them, or a plain one (and a
// line on the system log) when it cannot load them. The service answers on
// the main queue, so the block may run a pass later.
void GameCenterPerformCreateLeaderboard(const std::vector<std::string>& playerIds,
                                        std::function<void(std::shared_ptr<gamekit::BoardQuery>)> block)
{
    if (playerIds.empty())
    {
        // Without player ids there is nothing to look up, so the block runs inside this call and
        // not on a later answer.
        block(std::make_shared<gamekit::BoardQuery>());
        return;
    }
    LoadGameKit()->LoadPlayersAsync(playerIds, [block](std::vector<gamekit::PlayerInfo> players, gamekit::Error error) {
        auto leaderboard = std::make_shared<gamekit::BoardQuery>();
        if (!error.empty())
            GameCenterSystemLog("Failed to init leaderboard with player ids " + error);
        else
            for (const gamekit::PlayerInfo& player : players)
                leaderboard->playerIds.push_back(player.id);
        block(leaderboard);
    });
}

void GameCenterLeaderboardCreate(GameCenterLeaderboardRecord* record, ScriptingArrayPtr playerIds,
                                 const std::string& category, int32_t from, int32_t count, int32_t playerScope,
                                 int32_t timeScope, ScriptingObjectPtr callback)
{
    if (LoadGameKit() == nullptr)
        return;
    // The holder may be disposed (or replaced by a second load) before the
    // players arrive: the block finds it again through its owner and takes
    // it only when it is still the one this load made.
    GameCenterCallbackRef hold = HoldGameCenterCallback(callback);
    GameCenterCallbackRef owner = HoldGameCenterCallback(record->owner);
    // Copied out because the block mustn't read the record, which may be gone by then. If a holder
    // with serial 7 was replaced by one with serial 8, the late answer finds 8 and stops.
    const uint64_t serial = record->serial;
    GameCenterPerformCreateLeaderboard(
        GameCenterTexts(playerIds),
        [hold, owner, serial, category, from, count, playerScope, timeScope](std::shared_ptr<gamekit::BoardQuery> query) {
            // The strong handle taken above makes sure the managed leaderboard is still there,
            // while its holder may not be.
            ScriptingObjectPtr target = owner->handle.Resolve();
            auto* holder = target == nullptr ? nullptr
                                             : reinterpret_cast<GameCenterLeaderboardRecord*>(
                                                   reinterpret_cast<GcLeaderboard_o*>(target)->m_InternalLeaderboard);
            if (holder == nullptr || holder->serial != serial)
                return;
            // Holder and block share one query object, so the fields filled in below are seen
            // through the holder too.
            holder->leaderboard = query;
            query->id = category;
            query->timeScope = timeScope;
            query->playerScope = playerScope;
            query->from = from;
            query->count = count;
            // The callback is resolved while this block's hold still lives; the called function
            // takes a hold of its own before this one ends.
            GameCenterLoadLeaderboardScores(query, holder, hold->handle.Resolve());
        });
}

// ---- Screens -----------------------------------------------------------------

bool g_AchievementsScreenKept = false;
bool g_LeaderboardScreenKept = false;

// Run by the service when one of its screens closes. The flag comes by reference, so both screens
// can use the same steps.
void GameCenterScreenFinished(bool& kept)
{
    kept = false;
    GameCenterSetFocus(true);
}

void GameCenterShowAchievementsUI()
{
    g_AchievementsScreenKept = true;
    if (LoadGameKit() == nullptr)
        return;
    // The service's screen, on the root view controller, on the
    // achievements tab (view state 1).
    LoadGameKit()->Present(gamekit::View::kAchievements, [] { GameCenterScreenFinished(g_AchievementsScreenKept); });
    // Reached only when a screen was asked for. Without the service the function has already
    // returned and the game keeps its focus.
    GameCenterSetFocus(false);
}

void GameCenterShowLeaderboards(const std::string& identifier, int32_t timeScope)
{
    g_LeaderboardScreenKept = true;
    if (LoadGameKit() == nullptr)
        return;
    // View state 0 (leaderboards); an identifier picks the board and the
    // time scope, which applies only with one.
    (void)identifier;
    (void)timeScope;
    LoadGameKit()->Present(gamekit::View::kLeaderboards, [] { GameCenterScreenFinished(g_LeaderboardScreenKept); });
    GameCenterSetFocus(false);
}

void GameCenterShowLeaderboardUI() { GameCenterShowLeaderboards(std::string(), 2); }

void GameCenterShowSpecificLeaderboardUI(ScriptingStringPtr identifier, int32_t timeScope)
{
    GameCenterShowLeaderboards(GameCenterText(identifier), timeScope);
}

// ---- GcLeaderboard's natives -----------------------------------------------

void GcLeaderboard_Internal_LoadScores(GcLeaderboard_o* self, ScriptingStringPtr category, int32_t from, int32_t count,
                                       ScriptingArrayPtr userIds, int32_t playerScope, int32_t timeScope,
                                       ScriptingObjectPtr callback)
{
    // Makes a new holder, stores it in the managed object and starts the load.
    if (self == nullptr)
        return;
    // A second load replaces the holder; the earlier one goes first.
    if (auto* earlier = reinterpret_cast<GameCenterLeaderboardRecord*>(self->m_InternalLeaderboard))
        delete earlier;
    auto* record = new GameCenterLeaderboardRecord();
    record->owner = reinterpret_cast<ScriptingObjectPtr>(self);
    // Must be stored before the load starts: without user ids the block runs inside that call and
    // finds the holder through this field.
    self->m_InternalLeaderboard = reinterpret_cast<intptr_t>(record);
    GameCenterLeaderboardCreate(record, userIds, GameCenterText(category), from, count, playerScope, timeScope, callback);
}

// Gives 1 only while scores are on their way. It is 0 while player ids are still being looked up,
// after the answer, and for a leaderboard that is null or disposed.
int32_t GcLeaderboard_Loading(GcLeaderboard_o* self)
{
    auto* record = self != nullptr ? reinterpret_cast<GameCenterLeaderboardRecord*>(self->m_InternalLeaderboard) : nullptr;
    return record != nullptr && record->leaderboard != nullptr && record->loading ? 1 : 0;
}

void GcLeaderboard_Dispose(GcLeaderboard_o* self)
{
    auto* record = self != nullptr ? reinterpret_cast<GameCenterLeaderboardRecord*>(self->m_InternalLeaderboard) : nullptr;
    if (record == nullptr)
        return;
    // Gives up the holder's share of the query. A request still running has its own share, so its
    // answer can still use the query.
    record->leaderboard.reset();
    delete record;
    // The zero makes a second Dispose do nothing and tells late answers that the holder is gone.
    self->m_InternalLeaderboard = 0;
}

// Both macros are string literals, joined by the compiler with the method name that follows them
// in the table.
#define DOROD_GC_PLATFORM "DorodEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"
#define DOROD_GC_LEADERBOARD "DorodEngine.SocialPlatforms.GameCenter.GcLeaderboard::"

struct GameCenterInternalCall
{
    const char* name;
    // The pointer carries no signature, so the compiler cannot notice a mismatch. A change to a
    // function's parameters or result needs the same change in the managed declaration of that
    // name.
    const void* function;
};

const GameCenterInternalCall kGameCenterInternalCalls[] = {
    {DOROD_GC_PLATFORM "Internal_Authenticate", reinterpret_cast<const void*>(&GameCenterAuthenticate)},
    {DOROD_GC_PLATFORM "Internal_Authenticated", reinterpret_cast<const void*>(&GameCenterIsAuthenticated)},
    {DOROD_GC_PLATFORM "Internal_UserName", reinterpret_cast<const void*>(&GameCenterUserName)},
    {DOROD_GC_PLATFORM "Internal_UserID", reinterpret_cast<const void*>(&GameCenterUserID)},
    {DOROD_GC_PLATFORM "Internal_Underage", reinterpret_cast<const void*>(&GameCenterIsUnderage)},
    {DOROD_GC_PLATFORM "Internal_UserImage", reinterpret_cast<const void*>(&GameCenterUserImage)},
    {DOROD_GC_PLATFORM "Internal_LoadFriends", reinterpret_cast<const void*>(&GameCenterLoadFriends)},
    {DOROD_GC_PLATFORM "Internal_LoadAchievementDescriptions",
     reinterpret_cast<const void*>(&GameCenterLoadAchievementDescriptions)},
    {DOROD_GC_PLATFORM "Internal_LoadAchievements", reinterpret_cast<const void*>(&GameCenterLoadAchievements)},
    {DOROD_GC_PLATFORM "Internal_ReportProgress", reinterpret_cast<const void*>(&GameCenterReportProgress)},
    {DOROD_GC_PLATFORM "Internal_ReportScore", reinterpret_cast<const void*>(&GameCenterReportScore)},
    {DOROD_GC_PLATFORM "Internal_LoadScores", reinterpret_cast<const void*>(&GameCenterLoadScores)},
    {DOROD_GC_PLATFORM "Internal_ShowAchievementsUI", reinterpret_cast<const void*>(&GameCenterShowAchievementsUI)},
    {DOROD_GC_PLATFORM "Internal_ShowLeaderboardUI", reinterpret_cast<const void*>(&GameCenterShowLeaderboardUI)},
    {DOROD_GC_PLATFORM "Internal_LoadUsers", reinterpret_cast<const void*>(&GameCenterLoadUsers)},
    {DOROD_GC_PLATFORM "Internal_ResetAllAchievements", reinterpret_cast<const void*>(&GameCenterResetAllAchievements)},
    {DOROD_GC_PLATFORM "Internal_ShowDefaultAchievementBanner",
     reinterpret_cast<const void*>(&GameCenterShowDefaultAchievementBanner)},
    {DOROD_GC_PLATFORM "Internal_ShowSpecificLeaderboardUI",
     reinterpret_cast<const void*>(&GameCenterShowSpecificLeaderboardUI)},
    {DOROD_GC_LEADERBOARD "Internal_LoadScores", reinterpret_cast<const void*>(&GcLeaderboard_Internal_LoadScores)},
    {DOROD_GC_LEADERBOARD "Loading", reinterpret_cast<const void*>(&GcLeaderboard_Loading)},
    {DOROD_GC_LEADERBOARD "Dispose", reinterpret_cast<const void*>(&GcLeaderboard_Dispose)},
};
} // namespace

// Enters the table into the scripting runtime. Later calls do nothing, and the reset for tests
// doesn't undo it.
void RegisterGameCenterInternalCalls()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    for (const GameCenterInternalCall& call : kGameCenterInternalCalls)
        ScriptingRegisterInternalCall(call.name, call.function);
}

// An empty function brings back the main queue. The log and focus setters below work the same way
// and return to their defaults.
void SetGameCenterAnswerQueue(std::function<void(std::function<void()>)> queue) { g_AnswerQueue = std::move(queue); }

void SetGameCenterSystemLog(std::function<void(const std::string&)> log) { g_SystemLog = std::move(log); }

// Has no effect on a service that is already loaded; call ResetGameCenterNativesForTests to have
// it read again.
void SetGameKitMissingForTests(bool missing) { g_GameKitMissingForTests = missing; }

void SetGameKitFolderForTests(const std::string& folder) { g_GameKitFolderForTests = folder; }

void SetGameCenterFocusForTests(std::function<void(bool)> focus) { g_FocusForTests = std::move(focus); }

// Puts the shared state back to its starting values, so the next call loads the service and makes
// the platform record anew. The hooks and test settings stay as they were set, so they carry over
// to the next load.
void ResetGameCenterNativesForTests()
{
    if (g_Platform != nullptr)
    {
        // The photo's handle is let go before the record that holds it is deleted, so the texture
        // isn't kept reachable by a handle nobody can release.
        g_Platform->photo.ReleaseAndClear();
        delete g_Platform;
        g_Platform = nullptr;
    }
    g_GameKitLoadTried = false;
    g_GameKitLoaded = false;
    g_AuthenticationViewShown = false;
    g_DefaultBanner = false;
    g_AchievementsScreenKept = false;
    g_LeaderboardScreenKept = false;
    ScopedMutexLock lock(g_AchievementCacheMutex);
    // Back to absent and not merely empty, so the next progress report loads the achievements
    // again.
    g_AchievementCache.reset();
}
