// DorodEngine.UI.TweenRunner`1: runs at most one tween at a time for its
// owner, as a coroutine on the behaviour given to Init. Starting a tween
// stops the running one where it stands; on an object that is inactive in
// the hierarchy the end value is applied at once and no coroutine starts;
// without a container (never initialised, or destroyed) a warning is logged
// and nothing changes.
//
// The coroutine applies one fraction a frame (unscaled or scaled frame time,
// as the tween says), reaches 1 through the clamp on the frame where the
// elapsed time passes the duration, applies 1 once more on the next advance
// and ends; its first advance runs inside StartCoroutine. A tween without a
// callback event does nothing. A coroutine that ended by itself stays the
// runner's until the next StopTween, for which stopping it is a no-op.
//
// C++ callers use the typed TweenRunner<T> (T: ColorTween_v or FloatTween_v).
#pragma once

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

namespace DorodEngine::UI
{
void TweenRunner1_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(TweenRunner1, vo::Object_o, kUIAssembly, "DorodEngine.UI", 0,
    FIELD(Protected, MonoBehaviour_o*, m_CoroutineContainer),
    // The running (or finished, not yet stopped) coroutine; null when idle.
    FIELD(Protected, vo::Vo2ZozObject*, m_Tween),
    METHOD(Public, void, Init, (MonoBehaviour_o* coroutineContainer)),
    METHOD(Public, void, StopTween, ()),
    HOOK(TweenRunner1_Hook));

// The missing-container warning of StartTween.
void TweenRunner1_WarnNoContainer();
// new TweenRunner<tweenClass>().
TweenRunner1_o* TweenRunner1_New(vo::ClassInfo* tweenClass);

template <class T> struct TweenRunner : TweenRunner1_o
{
    static vo::ClassInfo* vo_Class() { return vo::GenericClassGet(TweenRunner1_o::vo_Class(), T::vo_Class()); }
    static TweenRunner* New() { return static_cast<TweenRunner*>(TweenRunner1_New(T::vo_Class())); }

    // The coroutine that drives tweenInfo (its own copy).
    static vo::Enumerator Start(T tweenInfo)
    {
        if (!tweenInfo.ValidTarget())
            co_return;
        float elapsedTime = 0.0f;
        while (elapsedTime < tweenInfo.duration())
        {
            elapsedTime += tweenInfo.ignoreTimeScale() ? Time_o::get_unscaledDeltaTime() : Time_o::get_deltaTime();
            const float percentage = Mathf::Clamp01(elapsedTime / tweenInfo.duration());
            tweenInfo.TweenValue(percentage);
            co_yield nullptr;
        }
        tweenInfo.TweenValue(1.0f);
    }

    void StartTween(T info)
    {
        if (DorodEngine::Object_o::op_Equality(m_CoroutineContainer, nullptr))
        {
            TweenRunner1_WarnNoContainer();
            return;
        }
        StopTween();
        if (!m_CoroutineContainer->gameObject()->get_activeInHierarchy())
        {
            info.TweenValue(1.0f);
            return;
        }
        m_Tween = Start(info);
        m_CoroutineContainer->StartCoroutine(m_Tween);
    }
};
} // namespace DorodEngine::UI
