/*
 * Turns each typed event value into text and passes it to Write, which adds the label and logs
 * with this component as the context.
 */
#include "Managed/Game/Menus/UIEventLog.h"

#include "Managed/DorodEngine/Debug.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void UIEventLog_o::Write(vo::Vo2ZozString* value)
{
    DorodEngine::Debug::Log(vo::Concat("UI: ", m_Label, " ", value), this);
}

void UIEventLog_o::Log(vo::Vo2ZozString* value)
{
    Write(value);
}

void UIEventLog_o::LogBool(bool value)
{
    Write(vo::Concat(value));
}

void UIEventLog_o::LogInt(int32_t value)
{
    Write(vo::Concat(value));
}

void UIEventLog_o::LogFloat(float value)
{
    // Two fixed decimals: 0.5 is logged as 0.50.
    Write(vo::Format("{0:F2}", value));
}

void UIEventLog_o::LogString(vo::Vo2ZozString* value)
{
    Write(value);
}

void UIEventLog_o::LogVector2(DorodEngine::Vector2_v value)
{
    // For example, x 1 and y 2.5 give (1.00, 2.50).
    Write(vo::Format("({0:F2}, {1:F2})", value.x, value.y));
}
} // namespace SpaceShooter
