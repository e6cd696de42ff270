/*
 * Lets tests drive the Game Center code over a GameKit service in a temporary folder, with its
 * answers held in a queue until the test runs them. Start installs the folder, the queue and the
 * delivery step, Reset returns a started setup to an empty service, and Stop takes it all down.
 * Between them a test runs the queued answers, then asks for delivery; neither happens by itself
 * here.
 */
#include "Classes/Dorod/Testing/GameCenterShellTesting.h"

#include "Classes/Dorod/GameCenterNatives.h"
#include "Classes/Dorod/GameCenterResults.h"
#include "Managed/DorodEngine/GameCenterModule/GameCenterPlatform.h"
#include "Platform/GameKit/GameKit.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <stdlib.h>
#include <system_error>
#include <utility>

namespace gamecentretest
{
namespace
{
bool s_ShellGameCenterStarted = false;
std::string s_ShellGameCenterFolder;
std::deque<std::function<void()>> s_ShellGameCenterAnswers;

void LoadShellGameKit()
{
    // Any native loads the service over the folder.
    DorodEngine::SocialPlatforms::GameCenter::GameCenterPlatform_o::Internal_Authenticated();
}
} // namespace

void StartShellGameCenter()
{
    if (s_ShellGameCenterStarted)
        return;
    // Set before the reset below, which returns early while this is false.
    s_ShellGameCenterStarted = true;
    // A writable array, since mkdtemp puts the generated name into it.
    char pattern[] = "/tmp/shell-gamecenter-XXXXXX";
    const char* made = mkdtemp(pattern);
    s_ShellGameCenterFolder = made != nullptr ? made : "/tmp";
    SetGameKitFolderForTests(s_ShellGameCenterFolder);
    SetGameCenterAnswerQueue([](std::function<void()> block) { s_ShellGameCenterAnswers.push_back(std::move(block)); });
    RegisterGameCenterInternalCalls();
    GetGameCenterScriptingClasses();
    InstallGameCenterDeliveryStep();
    ResetShellGameCenter();
}

void StopShellGameCenter()
{
    if (!s_ShellGameCenterStarted)
        return;
    s_ShellGameCenterAnswers.clear();
    GameCenterDropPendingResults();
    DorodEngine::SocialPlatforms::GameCenter::GameCenterPlatform_o::ResetForTests();
    DorodEngine::SocialPlatforms::ActivePlatform_o::ResetForTests();
    ResetGameCenterNativesForTests();
    gamekit::TheGameKit().Reset();
    GetPlayerLoopCallbacks().gameCenterCallbacks = nullptr;
    SetGameCenterAnswerQueue(nullptr);
    SetGameKitFolderForTests(std::string());
    std::error_code ignored;
    // The shared /tmp is the fallback when mkdtemp failed and must not be deleted.
    if (s_ShellGameCenterFolder != "/tmp")
        std::filesystem::remove_all(s_ShellGameCenterFolder, ignored);
    s_ShellGameCenterFolder.clear();
    s_ShellGameCenterStarted = false;
}

const std::string& ShellGameCenterFolder() { return s_ShellGameCenterFolder; }

void RunShellGameCenterAnswers()
{
    // Swapping first lets a block queue further answers: they land in the emptied deque and wait
    // for the next call, where pushing into the deque being walked would invalidate the loop's
    // iterators.
    std::deque<std::function<void()>> pass;
    pass.swap(s_ShellGameCenterAnswers);
    for (std::function<void()>& block : pass)
        block();
}

void DeliverShellGameCenterResult()
{
    if (s_ShellGameCenterStarted)
        GameCenterDeliverCallbacks();
}

size_t ShellGameCenterAnswerCount() { return s_ShellGameCenterAnswers.size(); }

void SetShellGameCenterPlayer(const std::string& id, const std::string& name, bool signedIn)
{
    gamekit::TheGameKit().SetPlayer(id, name, signedIn);
    DorodEngine::SocialPlatforms::GameCenter::GameCenterPlatform_o::ResetForTests();
}

void ResetShellGameCenter()
{
    if (!s_ShellGameCenterStarted)
        return;
    s_ShellGameCenterAnswers.clear();
    GameCenterDropPendingResults();
    DorodEngine::SocialPlatforms::GameCenter::GameCenterPlatform_o::ResetForTests();
    DorodEngine::SocialPlatforms::ActivePlatform_o::ResetForTests();
    ResetGameCenterNativesForTests();
    gamekit::TheGameKit().Reset();
    // The error code overload keeps a failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(s_ShellGameCenterFolder) / "gamekit", ignored);
    // Comes last so that the service loads over the folder after its old data was removed.
    LoadShellGameKit();
}
} // namespace gamecentretest
