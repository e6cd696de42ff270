/*
 * Implements the part of the tween runner that does not depend on the tween type: Init stores the
 * behaviour, StopTween ends the coroutine that the header's typed StartTween left in m_Tween, and
 * TweenRunner1_New builds a runner for a given tween class.
 */
#include "Managed/UI/Utility/TweenRunner.h"

#include "Managed/DorodEngine/ManagedSupport.h"

namespace DorodEngine::UI
{
void TweenRunner1_Hook(vo::ClassInfo* klass)
{
    support::MakeGenericDefinition(klass, "TweenRunner`1");
}

void TweenRunner1_o::Init(MonoBehaviour_o* coroutineContainer)
{
    m_CoroutineContainer = coroutineContainer;
}

void TweenRunner1_o::StopTween()
{
    if (m_Tween != nullptr)
    {
        vo::NullCheck(m_CoroutineContainer)->StopCoroutine(m_Tween);
        // With the field null, another StopTween returns without touching the container, which may
        // be null.
        m_Tween = nullptr;
    }
}

void TweenRunner1_WarnNoContainer()
{
    Debug::LogWarning(VO_LITERAL("A tween was started on a tween runner without a coroutine container: "
                                 "call Init with the behaviour to run it on first."));
}

TweenRunner1_o* TweenRunner1_New(vo::ClassInfo* tweenClass)
{
    vo::ClassInfo* klass = vo::GenericClassGet(TweenRunner1_o::vo_Class(), tweenClass);
    auto* runner = static_cast<TweenRunner1_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    TweenRunner1_o::vo_ConstructDefault(runner);
    return runner;
}
} // namespace DorodEngine::UI
