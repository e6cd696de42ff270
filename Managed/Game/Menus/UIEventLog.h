// SpaceShooter.UIEventLog: the listener that UI events' persistent calls
// reach in the sample; each call logs "UI: <label> <value>" (a float with
// two decimals), so a run's log shows which events a control received. The
// game's menu classes take its place later.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/GameAssembly.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(UIEventLog, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, m_Label),
    METHOD(Public, void, Log, (vo::Vo2ZozString * value)),
    METHOD(Public, void, LogBool, (bool value)),
    METHOD(Public, void, LogInt, (int32_t value)),
    METHOD(Public, void, LogFloat, (float value)),
    METHOD(Public, void, LogString, (vo::Vo2ZozString * value)),
    METHOD(Public, void, LogVector2, (DorodEngine::Vector2_v value)),
    METHOD(Private, void, Write, (vo::Vo2ZozString * value)));
} // namespace SpaceShooter
