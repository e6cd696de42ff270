#include "Managed/Game/Services/GameCenter/GameCenterPlatform.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/Time.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
std::string GameCenterUtf8(vo::Vo2ZozString* text)
{
    return text == nullptr ? std::string() : DorodEngine::support::Utf8(text);
}
} // namespace

void GameCenterPlatform_o::Open()
{
    vo_Statics* statics = vo_GetStatics();
    if (statics->opened)
        return;
    statics->opened = true;
    std::string error;
    if (!gamekit::TheGameKit().Open(GameCenterUtf8(DorodEngine::Application_o::get_persistentDataPath()), error))
        DorodEngine::Debug_o::LogError(vo::Concat(VO_LITERAL("GameCenter: the state file is not read: "),
                                                  vo::StringNew(error.c_str())));
}

bool GameCenterPlatform_o::get_localUserAuthenticated()
{
    Open();
    return gamekit::TheGameKit().Player().authenticated;
}

vo::Vo2ZozString* GameCenterPlatform_o::get_localUserId()
{
    Open();
    return vo::StringNew(gamekit::TheGameKit().Player().id.c_str());
}

vo::Vo2ZozString* GameCenterPlatform_o::get_localUserName()
{
    Open();
    return vo::StringNew(gamekit::TheGameKit().Player().name.c_str());
}

void GameCenterPlatform_o::Queue(GameCenterCallback_o* callback, bool ok)
{
    vo_Statics* statics = vo_GetStatics();
    if (statics->pending == nullptr)
        statics->pending = GameCenterAnswers::New();
    auto* answer = vo::New<GameCenterAnswer_o>();
    answer->callback = callback;
    answer->ok = ok;
    answer->frame = DorodEngine::Time_o::get_frameCount();
    statics->pending->Add(answer);
}

void GameCenterPlatform_o::Authenticate(GameCenterCallback_o* callback)
{
    Open();
    Queue(callback, gamekit::TheGameKit().Authenticate());
}

void GameCenterPlatform_o::ReportProgress(vo::Vo2ZozString* achievementId, double percent,
                                          GameCenterCallback_o* callback)
{
    Open();
    Queue(callback, gamekit::TheGameKit().ReportAchievement(GameCenterUtf8(achievementId), percent));
}

void GameCenterPlatform_o::ReportScore(int64_t score, vo::Vo2ZozString* boardId, GameCenterCallback_o* callback)
{
    Open();
    Queue(callback, gamekit::TheGameKit().ReportScore(GameCenterUtf8(boardId), score));
}

void GameCenterPlatform_o::ShowAchievementsUI()
{
    Open();
    gamekit::TheGameKit().ShowAchievements();
}

void GameCenterPlatform_o::ShowLeaderboardUI()
{
    Open();
    gamekit::TheGameKit().ShowLeaderboards();
}

void GameCenterPlatform_o::ShowDefaultAchievementBanner(bool value)
{
    Open();
    gamekit::TheGameKit().SetShowsCompletionBanner(value);
}

void GameCenterPlatform_o::DeliverAnswers()
{
    GameCenterAnswers* pending = vo_GetStatics()->pending;
    if (pending == nullptr || pending->Count() == 0)
        return;
    const int32_t frame = DorodEngine::Time_o::get_frameCount();
    int32_t due = 0;
    while (due < pending->Count() && pending->At(due)->frame < frame)
        ++due;
    auto* batch = vo::Array<GameCenterAnswer_o*>::New(due);
    for (int32_t i = 0; i < due; ++i)
        batch->Data()[i] = pending->At(i);
    for (int32_t i = 0; i < due; ++i)
        pending->RemoveAt(0);
    for (int32_t i = 0; i < due; ++i)
    {
        GameCenterAnswer_o* answer = batch->Data()[i];
        if (answer->callback != nullptr)
            answer->callback->Invoke(answer->ok);
    }
}

int32_t GameCenterPlatform_o::get_PendingCount()
{
    GameCenterAnswers* pending = vo_GetStatics()->pending;
    return pending == nullptr ? 0 : pending->Count();
}

void GameCenterPlatform_o::ResetForTests()
{
    gamekit::TheGameKit().Reset();
    vo_GetStatics()->pending = nullptr;
    vo_GetStatics()->opened = false;
}
} // namespace SpaceShooter
