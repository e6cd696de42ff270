// SpaceShooter.ReplayRecorder: the HUD's screen-recording widget. Every
// frame it reads the platform's recording state and shows one view: none
// without the recording API; the finished pair while a recording is
// available (even while another is running); the recording view while
// recording; else the ready view. While the recording view shows, its
// indicator's alpha follows a phase; the phase is set back to 1 on every
// refresh while recording, so the alpha stays near 0.4. The buttons start,
// stop (pausing a level being played), preview and discard.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Core/Graphic.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ReplayRecorder, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, cornerObject),
    FIELD(Public, DorodEngine::GameObject_o*, readyView),
    FIELD(Public, DorodEngine::GameObject_o*, recordingView),
    FIELD(Public, DorodEngine::GameObject_o*, finishedView),
    FIELD(Public, DorodEngine::GameObject_o*, finishedExtraView),
    FIELD(Private | NonSerialized, DorodEngine::UI::Graphic_o*, indicator),
    FIELD(Private | NonSerialized, float, blinkPhase),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Public, void, ShowNone, ()),
    METHOD(Public, void, ShowFinished, ()),
    METHOD(Public, void, ShowRecording, ()),
    METHOD(Public, void, ShowReady, ()),
    METHOD(Public, void, SetInGameCorner, (bool inGame)),
    METHOD(Public, void, StartRecording, ()),
    METHOD(Public, void, StopRecording, ()),
    METHOD(Public, void, Preview, ()),
    METHOD(Public, void, Discard, ()),
    METHOD(Public, void, StopAndDiscard, ()),
    CPP(void ShowViews(bool ready, bool recording, bool finished);));
} // namespace SpaceShooter
