/*
 * Maps the platform's recording state to four view objects: Update calls Refresh each frame, and
 * Refresh passes one choice to ShowViews, which writes all four. The button methods change the
 * platform's state and leave the views to a later Refresh, except StartRecording, which refreshes
 * at once. Each of them asks for the API first.
 */
#include "Managed/Game/Hud/ReplayRecorder.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/ReplayKit.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/Singleton.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::ReplayKit_o;

namespace
{
void SetViewActive(DorodEngine::GameObject_o* go, bool on)
{
    // A view that is not assigned is skipped, so a layout may leave one out.
    if (Object_o::op_Implicit(go))
        go->SetActive(on);
}

// Gives null instead of asking for an instance while no director exists, so callers must test the
// result.
GameDirector_o* Director()
{
    return Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
}
} // namespace

void ReplayRecorder_o::Start()
{
    // Looked up once: a recordingView assigned after Start gets no moving indicator.
    indicator = Object_o::op_Implicit(recordingView)
                    ? DorodEngine::GameObject_GetComponentOf<DorodEngine::UI::Graphic_o>(recordingView)
                    : nullptr;
    ShowViews(false, false, false);
    Refresh();
}

void ReplayRecorder_o::Update()
{
    Refresh();
}

void ReplayRecorder_o::ShowViews(bool ready, bool recording, bool finished)
{
    SetViewActive(readyView, ready);
    SetViewActive(recordingView, recording);
    SetViewActive(finishedView, finished);
    SetViewActive(finishedExtraView, finished);
}

void ReplayRecorder_o::ShowNone()
{
    ShowViews(false, false, false);
}

void ReplayRecorder_o::ShowFinished()
{
    ShowViews(false, false, true);
}

void ReplayRecorder_o::ShowRecording()
{
    ShowViews(false, true, false);
}

void ReplayRecorder_o::ShowReady()
{
    ShowViews(true, false, false);
}

void ReplayRecorder_o::Refresh()
{
    if (!ReplayKit_o::get_APIAvailable())
        ShowNone();
    else if (ReplayKit_o::get_recordingAvailable())
        ShowFinished();
    else if (ReplayKit_o::get_isRecording())
    {
        ShowRecording();
        blinkPhase = 1.0f;
    }
    else
        ShowReady();

    // This comes after the views are set, so activeSelf already reflects the state read in this
    // call.
    if (Object_o::op_Implicit(indicator) && Object_o::op_Implicit(recordingView) && recordingView->get_activeSelf())
    {
        // Unscaled time keeps the phase moving at time scale 0. It wraps at 2, so left to run, one
        // cycle takes 2 / 1.5 = 1.33 s.
        blinkPhase = std::fmod(blinkPhase + DorodEngine::Time_o::get_unscaledDeltaTime() * 1.5f, 2.0f);
        // A triangle wave: 0 to 0.3 over phase 0 to 1, then back down. With the 0.1 added below,
        // alpha stays within 0.1 to 0.4; phases 0.5 and 1.5 both give 0.25.
        const float alpha = blinkPhase < 1.0f ? blinkPhase * 0.3f : (2.0f - blinkPhase) * 0.3f;
        DorodEngine::Color_v color = indicator->get_color();
        color.a = alpha + 0.1f;
        indicator->set_color(color);
    }
}

void ReplayRecorder_o::SetInGameCorner(bool inGame)
{
    if (!Object_o::op_Implicit(cornerObject))
        return;
    auto* rect = DorodEngine::GameObject_GetComponentOf<DorodEngine::RectTransform_o>(cornerObject);
    // In a level the corner sits 80 units lower; x is the same in both cases.
    if (Object_o::op_Implicit(rect))
        rect->set_anchoredPosition(inGame ? DorodEngine::Vector2_v{-10.0f, -90.0f} : DorodEngine::Vector2_v{-10.0f, -10.0f});
}

void ReplayRecorder_o::StartRecording()
{
    const bool available = ReplayKit_o::get_APIAvailable();
    GameLog_o::Log(available ? VO_LITERAL("ReplayRecorder: start recording")
                             : VO_LITERAL("ReplayRecorder: screen recording is not available"));
    if (!available)
        return;
    // A running recording is not started a second time.
    if (!ReplayKit_o::get_isRecording())
        ReplayKit_o::StartRecording(false, false);
    Refresh();
    GameDirector_o* director = Director();
    vo::Vo2ZozObject* service = director != nullptr ? director->get_SocialService() : nullptr;
    if (service != nullptr)
        ISocialService_LogNamedEvent(service, VO_LITERAL("ReplayRecordingStarted"));
}

void ReplayRecorder_o::StopRecording()
{
    if (!ReplayKit_o::get_APIAvailable())
        return;
    GameDirector_o* director = Director();
    if (director != nullptr && director->inGame)
        director->SetPaused(true);
    if (ReplayKit_o::get_isRecording())
        ReplayKit_o::StopRecording();
}

void ReplayRecorder_o::Preview()
{
    // The API test comes first, so without the API the recording state is not queried.
    if (ReplayKit_o::get_APIAvailable() && ReplayKit_o::get_recordingAvailable())
        ReplayKit_o::Preview();
}

void ReplayRecorder_o::Discard()
{
    if (ReplayKit_o::get_APIAvailable() && ReplayKit_o::get_recordingAvailable())
        ReplayKit_o::Discard();
}

void ReplayRecorder_o::StopAndDiscard()
{
    if (!ReplayKit_o::get_APIAvailable())
        return;
    ReplayKit_o::StopRecording();
    ReplayKit_o::Discard();
}
} // namespace SpaceShooter
