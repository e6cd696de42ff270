/*
 * Polls two named axes and turns their readings into the pressed, moved and released states kept
 * by the base control.
 */
#include "Managed/Game/Services/AxisPairControl.h"

#include "Managed/DorodEngine/Input.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

#include <string>

namespace SpaceShooter
{
void AxisPairControl_o::Constructor(vo::Vo2ZozString* prefix)
{
    NameAxes(prefix);
}

// The class declaration hands the inner control to the base constructor, so only the names are
// left to do here.
void AxisPairControl_o::Constructor(vo::Vo2ZozString* prefix, InputControl_o*)
{
    NameAxes(prefix);
}

void AxisPairControl_o::NameAxes(vo::Vo2ZozString* prefix)
{
    vo::Vo2ZozObject* const args[] = {prefix};
    const std::string x = vo::FormatComposite("{0}Horizontal", args, 1);
    const std::string y = vo::FormatComposite("{0}Vertical", args, 1);
    xAxisName = vo::StringNewLength(x.data(), x.size());
    yAxisName = vo::StringNewLength(y.data(), y.size());
}

void AxisPairControl_o::Update()
{
    const DorodEngine::Vector2_v v{DorodEngine::Input_o::GetAxis(xAxisName), DorodEngine::Input_o::GetAxis(yAxisName)};
    // At rest needs both axes at zero: (0, 0.01) still counts as held.
    const bool atRest = v.x == 0.0f && v.y == 0.0f;
    if (isDown)
    {
        if (atRest)
            Release();
        else
            value = v;
    }
    else if (!atRest)
    {
        isDown = true;
        pressedNow = true;
        value = v;
    }
    // Runs last, so the base update sees this frame's state.
    InputControl_o::Update();
}
} // namespace SpaceShooter
