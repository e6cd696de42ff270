/*
 * Puts a stick control into slot 0 and moves m_Pilot sideways with it. Start has the detector
 * build the control and remembers both; Update reads the control each frame, moves the pilot and
 * logs changes; OnDestroy has the detector build slot 0 again.
 */
#include "Managed/Game/SampleStickRun.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Input/IPlayerControl.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

void SampleStickRun_o::Start()
{
    GameDirector_o* director =
        Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
    JoystickDetector_o* detector = director != nullptr ? director->get_JoystickDetector() : nullptr;
    if (!Object_o::op_Implicit(detector) || !Object_o::op_Implicit(m_StickPrefab))
    {
        DorodEngine::Debug::LogError(
            VO_LITERAL("SampleStickRun: no director with a joystick detector and a stick prefab"));
        return;
    }
    m_Detector = detector;
    DorodEngine::GameObject_o* own = detector->controlPrefab;
    // The prefab is swapped just for this one Create and put back at once, so controls made later
    // for other slots use the detector's own.
    detector->controlPrefab = m_StickPrefab;
    detector->Create(0, false);
    detector->controlPrefab = own;
    m_Control = detector->Get(0);
}

void SampleStickRun_o::Update()
{
    // Once slot 0 holds some other control, steering stops here.
    if (m_Control == nullptr || !Object_o::op_Implicit(m_Detector) || m_Detector->Get(0) != m_Control)
        return;
    const bool active = PlayerControl::IsActive(m_Control);
    const float value = PlayerControl::Value(m_Control);
    if (active && Object_o::op_Implicit(m_Pilot))
    {
        const DorodEngine::Vector3_v at = m_Pilot->position();
        // Scaled by the frame time, so speed does not depend on frame rate: value 0.5, speed 4 and
        // 0.1 s move x by 0.2.
        m_Pilot->set_position(
            DorodEngine::Vector3_v{at.x + value * m_Speed * DorodEngine::Time_o::get_deltaTime(), at.y, at.z});
    }
    if (value != m_Value)
        GameLog_o::Log(vo::Format("SampleStickRun: steering {0:F2}", value));
    // True only on the frame of release, as m_Active still holds the last frame's state; both
    // fields must be updated after these checks.
    if (m_Active && !active)
        GameLog_o::Log(vo::Format("SampleStickRun: let go at x {0:F3}",
                                  Object_o::op_Implicit(m_Pilot) ? m_Pilot->position().x : 0.0f));
    m_Active = active;
    m_Value = value;
}

void SampleStickRun_o::OnDestroy()
{
    // Null when Start gave up, and slot 0 is then left alone.
    JoystickDetector_o* detector = m_Detector;
    m_Detector = nullptr;
    m_Control = nullptr;
    // Slot 0 goes back to what the detector makes of it.
    if (detector != nullptr && Object_o::op_Implicit(detector))
        detector->Create(0, false);
}
} // namespace SpaceShooter
