/*
 * Keeps game-centre work to one job at a time through the busy flag, which the sign-in, the queue
 * and the screens test. Adding a job starts nothing: ProcessNext takes the front job, and from
 * then on OnJobDone starts each next one until the queue is empty.
 */
#include "Managed/Game/Services/GameCenter/AchievementBanner.h"

#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/Services/GameCenter/GameCenterPlatform.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void AchievementBanner_o::SignInPlayer()
{
    if (busy)
    {
        GameLog_o::Log(VO_LITERAL("GameCenter: busy; the sign-in waits for another time"));
        return;
    }
    GameCenterPlatform_o::ShowDefaultAchievementBanner(true);
    // Set before Run, because a player already signed in ends the job inside Run; set afterwards,
    // the flag would stay on and block the queue.
    busy = true;
    vo::NullCheck(signIn)->Run(GameCenterCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnSignInDone", 1)));
}

void AchievementBanner_o::OnSignInDone(bool)
{
    // Only frees the flag, whatever the outcome; jobs queued meanwhile wait for the next
    // ProcessNext.
    busy = false;
}

bool AchievementBanner_o::ShowScreen(int32_t noticeId)
{
    if (busy)
    {
        GameLog_o::Log(VO_LITERAL("GameCenter: busy; the screen is not shown"));
        return false;
    }
    if (GameCenterPlatform_o::get_localUserAuthenticated())
        return true;
    GameLog_o::Log(VO_LITERAL("GameCenter: not signed in; a notice in place of the screen"));
    HudController_o* hud = HudController_o::get_Current();
    UiRoot_o* ui = UiRoot_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(hud))
        hud->ShowNotice(DorodEngine::Object_o::op_Implicit(ui) ? ui->GetText(noticeId) : VO_LITERAL(""), 0, nullptr);
    return false;
}

void AchievementBanner_o::ShowAchievements()
{
    if (!ShowScreen(32))
        return;
    GameLog_o::Log(VO_LITERAL("GameCenter: the achievements screen"));
    GameCenterPlatform_o::ShowAchievementsUI();
}

void AchievementBanner_o::ShowLeaderboards()
{
    if (!ShowScreen(33))
        return;
    GameLog_o::Log(VO_LITERAL("GameCenter: the leaderboard screen"));
    GameCenterPlatform_o::ShowLeaderboardUI();
}

void AchievementBanner_o::Enqueue(SocialJob_o* job)
{
    vo::NullCheck(queue)->Add(job);
}

void AchievementBanner_o::PushFront(SocialJob_o* job)
{
    // Removing first moves a waiting job instead of queuing it twice: A, B, C with C pushed
    // becomes C, A, B.
    vo::NullCheck(queue)->Remove(job);
    queue->Insert(0, job);
}

SocialJob_o* AchievementBanner_o::Dequeue()
{
    if (vo::NullCheck(queue)->Count() == 0)
        return nullptr;
    SocialJob_o* job = queue->At(0);
    queue->RemoveAt(0);
    return job;
}

void AchievementBanner_o::ClearQueue()
{
    // A running job has already left the queue, so it still answers through OnJobDone.
    vo::NullCheck(queue)->Clear();
}

void AchievementBanner_o::ProcessNext()
{
    if (busy)
    {
        GameLog_o::Log(VO_LITERAL("GameCenter: busy; the queue goes on after the running job"));
        return;
    }
    SocialJob_o* job = Dequeue();
    if (job == nullptr)
        return;
    // Must precede Run: a dropped report finishes inside it, and OnJobDone then clears the flag
    // and starts the next job before Run returns.
    busy = true;
    job->Run(GameCenterCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnJobDone", 1)));
}

void AchievementBanner_o::OnJobDone(bool)
{
    busy = false;
    ProcessNext();
}
} // namespace SpaceShooter
