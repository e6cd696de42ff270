// The game-centre natives behind the managed GameCenterPlatform and
// GcLeaderboard: sign-in and the local player, friends and other players
// with their photos, achievement descriptions with their images,
// achievements with the shell's cache, progress and score reports, score
// loads for a category or a managed leaderboard, and the service's screens.
// The service is the GameKit stand-in (Platform/GameKit), loaded once; its
// answers arrive on the main queue (the shell posts them there), so the
// "at once" calls into managed code run on the main thread, attached all the
// same. Completions reach scripts through the result queue, a frame at a
// time.
#pragma once

#include <functional>
#include <string>

// Registers the natives under their managed names. Main thread, with the
// scripting runtime up; a second call changes nothing.
void RegisterGameCenterInternalCalls();

// Where the service's answers run: the shell's main queue by default.
// Tests run them when they choose.
void SetGameCenterAnswerQueue(std::function<void(std::function<void()>)> queue);

// The shell's system-log lines of the game centre ("Nr %d: ...",
// "Failed to ..."): standard error by default; tests read them.
void SetGameCenterSystemLog(std::function<void(const std::string&)> log);

// Tests: the service as if its framework were missing from the device (the
// next platform record finds none), and the natives' state back to its start
// (the platform record, the achievement cache, the banner switch, the
// screens).
void SetGameKitMissingForTests(bool missing);
// Tests: the service's state under this folder instead of the persistent
// data folder (read when the service is next loaded), and the focus changes
// of the service's views (the engine's SetPlayerFocus by default).
void SetGameKitFolderForTests(const std::string& folder);
void SetGameCenterFocusForTests(std::function<void(bool)> focus);
void ResetGameCenterNativesForTests();
