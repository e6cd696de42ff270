#include "Managed/Game/GameScripts.h"

#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/YieldInstruction.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <cstdio>

namespace SpaceShooter
{
// ---- the engine API's wrappers

void Debug_Log(vo::Vo2ZozString* message, vo::Vo2ZozObject* context)
{
    typedef void (*Native)(int32_t, vo::Vo2ZozString*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Debug::Internal_Log(System.Int32,System.String,DorodEngine.Object)")(
        0, message, context);
}

// ---- GameDirector

void GameDirector__ctor(GameDirector_o* self)
{
    (void)self;
}

void GameDirector_Awake(GameDirector_o* self)
{
    DorodEngine::Object_DontDestroyOnLoad(self);
    Debug_Log(VO_LITERAL("GameDirector: awake, kept across scene loads"), self);
}

void GameDirector_Start(GameDirector_o* self)
{
    Debug_Log(VO_LITERAL("GameDirector: start"), self);
}

#define GAMEDIRECTOR_METHODS(METHOD)                                                     \
    METHOD(.ctor, GameDirector__ctor, vo::kMethodPublic | vo::kMethodSpecialName)        \
    METHOD(Awake, GameDirector_Awake, vo::kMethodPrivate)                                \
    METHOD(Start, GameDirector_Start, vo::kMethodPrivate)
VO_DEFINE_CLASS(GameDirector_o, vo::NoStatics, kGameAssembly, "SpaceShooter", "GameDirector",
                DorodEngine::MonoBehaviour_o, vo::kClassPublic, SPACESHOOTER_GAMEDIRECTOR_FIELDS, GAMEDIRECTOR_METHODS,
                nullptr)

// ---- Mover

void Mover__ctor(Mover_o* self)
{
    self->m_StepX = 0.0f;
    self->m_StepY = 0.05f;
}

void Mover_Start(Mover_o* self)
{
    // m_Transform = GetComponent<Transform>();
    self->m_Transform = DorodEngine::Component_GetComponentOf<DorodEngine::Transform_o>(self);
    Debug_Log(VO_LITERAL("Mover: start"), self);
}

void Mover_Update(Mover_o* self)
{
    // if (!m_Transform) return;  (a destroyed transform tests false)
    // transform.position += transform.right * m_StepX + transform.up * m_StepY:
    // the step is along the ship's own axes, so a turned ship flies its way.
    DorodEngine::Transform_o* transform = self->m_Transform;
    if (!DorodEngine::Object_op_Implicit(transform))
        return;
    DorodEngine::Vector3_v step =
        DorodEngine::Vector3_op_Addition(DorodEngine::Vector3_op_Multiply(DorodEngine::Transform_get_right(transform),
                                                                          self->m_StepX),
                                         DorodEngine::Vector3_op_Multiply(DorodEngine::Transform_get_up(transform),
                                                                          self->m_StepY));
    DorodEngine::Vector3_v position =
        DorodEngine::Vector3_op_Addition(DorodEngine::Transform_get_position(transform), step);
    DorodEngine::Transform_set_position(transform, position);
    self->m_Frames += 1;
    if (self->m_Frames % 30 == 0)
    {
        // Debug.Log("Mover: at y " + position.y.ToString("F2"))
        char text[64];
        std::snprintf(text, sizeof(text), "Mover: at y %.2f", static_cast<double>(position.y));
        Debug_Log(vo::StringNew(text), self);
    }
}

#define MOVER_METHODS(METHOD)                                                 \
    METHOD(.ctor, Mover__ctor, vo::kMethodPublic | vo::kMethodSpecialName)    \
    METHOD(Start, Mover_Start, vo::kMethodPrivate)                            \
    METHOD(Update, Mover_Update, vo::kMethodPrivate)
VO_DEFINE_CLASS(Mover_o, vo::NoStatics, kGameAssembly, "SpaceShooter", "Mover", DorodEngine::MonoBehaviour_o,
                vo::kClassPublic, SPACESHOOTER_MOVER_FIELDS, MOVER_METHODS, nullptr)

// ---- SceneTimer and its enumerator

SceneTimer_WaitThenLoad_o* NewWaitThenLoad(SceneTimer_o* owner);

void SceneTimer__ctor(SceneTimer_o* self)
{
    self->m_Delay = 0.4f;
    self->m_NextScene = 2;
}

void SceneTimer_Start(SceneTimer_o* self)
{
    Debug_Log(VO_LITERAL("SceneTimer: waiting"), self);
    DorodEngine::MonoBehaviour_StartCoroutine(self, NewWaitThenLoad(self));
}

#define SCENETIMER_METHODS(METHOD)                                                 \
    METHOD(.ctor, SceneTimer__ctor, vo::kMethodPublic | vo::kMethodSpecialName)    \
    METHOD(Start, SceneTimer_Start, vo::kMethodPrivate)
VO_DEFINE_CLASS(SceneTimer_o, vo::NoStatics, kGameAssembly, "SpaceShooter", "SceneTimer",
                DorodEngine::MonoBehaviour_o, vo::kClassPublic, SPACESHOOTER_SCENETIMER_FIELDS, SCENETIMER_METHODS,
                nullptr)

// yield return new WaitForSeconds(m_Delay); Debug.Log(...);
// SceneManager.LoadScene(m_NextScene);
bool SceneTimer_WaitThenLoad_MoveNext(SceneTimer_WaitThenLoad_o* self)
{
    switch (self->m_State)
    {
    case 0:
        self->m_State = 1;
        self->m_Current = DorodEngine::NewWaitForSeconds(self->m_This->m_Delay);
        return true;
    case 1:
        self->m_State = -1;
        self->m_Current = nullptr;
        Debug_Log(VO_LITERAL("SceneTimer: time is up, loading the next scene"), self->m_This);
        DorodEngine::SceneManager_LoadScene(self->m_This->m_NextScene, DorodEngine::LoadSceneMode_Single);
        return false;
    default:
        return false;
    }
}

vo::Vo2ZozObject* SceneTimer_WaitThenLoad_get_Current(SceneTimer_WaitThenLoad_o* self)
{
    return self->m_Current;
}

void SceneTimer_WaitThenLoad_Reset(SceneTimer_WaitThenLoad_o*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "Specified method is not supported."));
}

void SceneTimer_WaitThenLoad_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = vo::corlib::IEnumerator();
    k->interfaces = s_Interfaces;
    k->interfaceCount = 1;
}

#define WAITTHENLOAD_METHODS(METHOD)                                                            \
    METHOD(MoveNext, SceneTimer_WaitThenLoad_MoveNext, vo::kMethodPublic | vo::kMethodVirtual)   \
    METHOD(get_Current, SceneTimer_WaitThenLoad_get_Current, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(Reset, SceneTimer_WaitThenLoad_Reset, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(SceneTimer_WaitThenLoad_o, vo::NoStatics, kGameAssembly, "SpaceShooter", "<WaitThenLoad>c__Iterator0",
                vo::ObjectParent, vo::kClassSealed, SPACESHOOTER_WAITTHENLOAD_FIELDS,
                WAITTHENLOAD_METHODS, &SceneTimer_WaitThenLoad_Hook)

SceneTimer_WaitThenLoad_o* NewWaitThenLoad(SceneTimer_o* owner)
{
    auto* routine = static_cast<SceneTimer_WaitThenLoad_o*>(vo::ObjectNewChecked(SceneTimer_WaitThenLoad_o::vo_Class()));
    routine->m_This = owner;
    return routine;
}

vo::ImageInfo* RegisterGameAssembly()
{
    vo::RegisterClass(GameDirector_o::vo_Class());
    vo::RegisterClass(Mover_o::vo_Class());
    vo::RegisterClass(SceneTimer_o::vo_Class());
    vo::RegisterClass(SceneTimer_WaitThenLoad_o::vo_Class());
    return vo::ImageGet(kGameAssembly);
}
} // namespace SpaceShooter
