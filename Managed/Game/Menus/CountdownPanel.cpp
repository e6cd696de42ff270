/*
 * Runs a panel as two phases, counting and idle, handed to a phase object as pairs of enter and
 * update delegates. Enabling picks the phase and stamps enabledAt, and a count that runs out falls
 * back to idle. Both updates also poll a timeout measured from that stamp, so hiding the panel
 * doesn't restart it. All times are unscaled, so a changed time scale doesn't stretch them.
 */
#include "Managed/Game/Menus/CountdownPanel.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/UnitRegistry.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Time_o;

namespace
{
constexpr float kCountdownTimeout = 60.0f;
}

void CountdownPanel_o::Awake()
{
    option = GetComponent<CountdownOption_o>();
    animator = GetComponent<DorodEngine::Animator_o>();
}

bool CountdownPanel_o::OptionSet()
{
    return Object_o::op_Implicit(option) && option->option;
}

// Methods are looked up by name with no parameters, so renaming a phase method means changing the
// strings passed here too.
void CountdownPanel_o::StartPhase(const char* enter, const char* update)
{
    phase.SetState(static_cast<StateAction_o*>(vo::DelegateCreate(
                       StateAction_o::vo_Class(), this, vo::ClassGetMethod(CountdownPanel_o::vo_Class(), enter, 0))),
                   static_cast<StateAction_o*>(vo::DelegateCreate(
                       StateAction_o::vo_Class(), this, vo::ClassGetMethod(CountdownPanel_o::vo_Class(), update, 0))));
}

void CountdownPanel_o::OnEnable()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (OptionSet() || (Object_o::op_Implicit(registry) && registry->get_CanContinue()))
        StartPhase("EnterCounting", "UpdateCounting");
    else
        StartPhase("EnterIdle", "UpdateIdle");
    enabledAt = Time_o::get_unscaledTime();
}

void CountdownPanel_o::OnDisable()
{
    phase.Clear();
}

void CountdownPanel_o::Update()
{
    phase.Update();
}

void CountdownPanel_o::Hide()
{
    StartPhase("EnterIdle", "UpdateIdle");
}

// The animator is the panel's own and may be missing (a panel without its
// animation): the parameter is then skipped, not failed every frame.
void CountdownPanel_o::SetShown(bool shown)
{
    showing = shown;
    if (Object_o::op_Implicit(animator))
        animator->SetBool(VO_LITERAL("Show"), shown);
}

void CountdownPanel_o::EnterCounting()
{
    SetShown(true);
    // Without the option, the count runs from the registry's gameOverTime, so a panel enabled late
    // starts with part already spent.
    if (OptionSet())
        countStart = Time_o::get_unscaledTime();
    else
        countStart = vo::NullCheck(UnitRegistry_o::get_Current())->gameOverTime;
}

void CountdownPanel_o::UpdateCounting()
{
    CheckTimeout();
    const int32_t elapsed = DorodEngine::SaturatingFloatToInt32(Time_o::get_unscaledTime() - countStart);
    int32_t remaining = seconds - elapsed;
    // With seconds at 10, 11 elapsed gives -1, shown as 0 with the timeout still armed; 12 gives
    // -2, which also disarms it.
    if (remaining < -1)
    {
        enabledAt = 0.0f;
        phase.Clear();
        remaining = 0;
    }
    else if (remaining < 0)
        remaining = 0;
    if (Object_o::op_Implicit(label))
        label->set_text(vo::Format("{0}", remaining));
    if (remaining <= 0)
        Hide();
}

void CountdownPanel_o::EnterIdle()
{
    SetShown(false);
}

void CountdownPanel_o::UpdateIdle()
{
    CheckTimeout();
}

void CountdownPanel_o::CheckTimeout()
{
    // Zero in enabledAt means disarmed; clearing it below makes the defeat factor change once per
    // enabling.
    if (!(enabledAt > 0.0f) || Time_o::get_unscaledTime() - enabledAt < kCountdownTimeout)
        return;
    enabledAt = 0.0f;
    vo::NullCheck(vo::NullCheck(Singleton<GameDirector_o>::get_Instance())->get_TimeScaler())->SetDefeatFactor(0.0f);
}
} // namespace SpaceShooter
