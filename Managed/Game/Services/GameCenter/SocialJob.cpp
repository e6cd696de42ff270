/*
 * Runs the sign-in and the two kinds of report as jobs with one shared course. Run stores the
 * callback and calls Execute, which either finishes at once or hands the platform a delegate bound
 * to the job; that method logs the answer and passes it to Finish.
 */
#include "Managed/Game/Services/GameCenter/SocialJob.h"

#include "Managed/Game/Services/GameCenter/GameCenterPlatform.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
// Compares by content, since separate string objects can hold the same id. Two nulls match; a null
// and a text do not.
bool SocialJobSameText(vo::Vo2ZozString* a, vo::Vo2ZozString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->length != b->length)
        return false;
    for (int32_t i = 0; i < a->length; ++i)
    {
        if (a->chars[i] != b->chars[i])
            return false;
    }
    return true;
}

// The platform's answer to a job, on the job's method of one bool.
DorodEngine::SocialPlatforms::SuccessCallback_o* SocialJobAnswer(SocialJob_o* job, vo::ClassInfo* jobClass,
                                                                 const char* method)
{
    // The method is found by name and by its one parameter, so renaming OnReported or
    // OnAuthenticated means changing the text passed here too.
    return DorodEngine::SocialPlatforms::SuccessCallback_o::New(job, vo::ClassGetMethod(jobClass, method, 1));
}

// The job may run only for the user it was queued for, while signed in.
bool SocialJobMayReport(SocialJob_o* job, vo::Vo2ZozString* userId)
{
    if (!GameCenterPlatform_o::get_localUserAuthenticated())
    {
        GameLog_o::Log(VO_LITERAL("GameCenter: not signed in; the report is dropped"));
        // Finish comes before the return, so in the queue the next job may already have started
        // when the caller sees false.
        job->Finish(false);
        return false;
    }
    if (!SocialJobSameText(GameCenterPlatform_o::get_localUserId(), userId))
    {
        GameLog_o::Log(VO_LITERAL("GameCenter: another player is signed in; the report is dropped"));
        job->Finish(false);
        return false;
    }
    return true;
}
} // namespace

void SocialJob_o::Run(GameCenterCallback_o* done)
{
    // Stored before Execute, which may call Finish before it returns.
    callback = done;
    Execute();
}

void SocialJob_o::Finish(bool ok)
{
    // The callback is kept after the call, so a second Finish would invoke it again and, in the
    // queue, free the busy flag under the next job.
    if (callback != nullptr)
        callback->Invoke(ok);
}

void SocialJob_o::Succeed()
{
    Finish(true);
}

void SignInJob_o::Execute()
{
    if (GameCenterPlatform_o::get_localUserAuthenticated())
    {
        GameLog_o::Log(VO_LITERAL("GameCenter: already signed in"));
        Finish(true);
        return;
    }
    GameLog_o::Log(VO_LITERAL("GameCenter: signing in"));
    GameCenterPlatform_o::Authenticate(SocialJobAnswer(this, vo_Class(), "OnAuthenticated"));
}

void SignInJob_o::OnAuthenticated(bool ok)
{
    if (ok)
        GameLog_o::Log(vo::Concat(VO_LITERAL("GameCenter: signed in as "), GameCenterPlatform_o::get_localUserName()));
    else
        GameLog_o::LogError(VO_LITERAL("GameCenter: the sign-in failed"));
    Finish(ok);
}

void ReportProgressJob_o::Constructor(vo::Vo2ZozString* user, vo::Vo2ZozString* achievement, double percent)
{
    // The user is fixed when the job is made, not when it runs: a report made for G:1000 is
    // dropped if G:2000 is signed in by then.
    userId = user;
    achievementId = achievement;
    progress = percent;
}

void ReportProgressJob_o::Execute()
{
    // A refused job has already been finished, so returning is all that is left to do.
    if (!SocialJobMayReport(this, userId))
        return;
    GameCenterPlatform_o::ReportProgress(achievementId, progress, SocialJobAnswer(this, vo_Class(), "OnReported"));
}

void ReportProgressJob_o::OnReported(bool success)
{
    GameLog_o::Log(vo::Format("GameCenter: progress {0} {1} reported: {2}", achievementId, progress, success));
    Finish(success);
}

void ReportScoreJob_o::Constructor(vo::Vo2ZozString* user, vo::Vo2ZozString* board, int64_t value)
{
    userId = user;
    boardId = board;
    score = value;
}

void ReportScoreJob_o::Execute()
{
    if (!SocialJobMayReport(this, userId))
        return;
    GameCenterPlatform_o::ReportScore(score, boardId, SocialJobAnswer(this, vo_Class(), "OnReported"));
}

void ReportScoreJob_o::OnReported(bool success)
{
    GameLog_o::Log(vo::Format("GameCenter: score {0} {1} reported: {2}", boardId, score, success));
    // A refusal goes on as false and the job does not try again.
    Finish(success);
}
} // namespace SpaceShooter
