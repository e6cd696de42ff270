#include "Managed/Game/Menus/UiPopup.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void UiPopup_o::Open(int32_t id, vo::Vo2ZozObject* record)
{
    popupId = id;
    OnSetupVirtual(record);
    OnOpenVirtual();
}

void UiPopup_o::OnSetup(vo::Vo2ZozObject*)
{
}

void UiPopup_o::OnOpen()
{
    ShowStepVirtual();
}

void UiPopup_o::ShowStep()
{
    get_gameObject()->SetActive(true);
}

void UiPopup_o::Close()
{
    UiPopupClosed_o* done = closed;
    closed = nullptr;
    continued = nullptr;
    begun = false;
    if (done != nullptr)
        done->Invoke(this);
    if (Singleton<ObjectPool_o>::get_Exists())
        Singleton<ObjectPool_o>::get_Instance()->Despawn(get_gameObject());
    else
        DorodEngine::Object_o::Destroy(get_gameObject());
}

void UiPopup_o::Begin()
{
}

void UiPopup_o::Continue()
{
    if (continued != nullptr)
        continued->Invoke(this);
}

void UiPopup_o::Start()
{
    BeginOnce();
}

void UiPopup_o::OnSpawned()
{
    BeginOnce();
}

void UiPopup_o::BeginOnce()
{
    if (begun)
        return;
    begun = true;
    BeginVirtual();
}

void UiPopup_o::BeginVirtual()
{
    static const vo::MethodInfo* const s_Method = vo::FindMethod<void()>(UiPopup_o::vo_Class(), "Begin");
    vo::CallVirtual<void()>(this, s_Method);
}

void UiPopup_o::ContinueVirtual()
{
    static const vo::MethodInfo* const s_Method = vo::FindMethod<void()>(UiPopup_o::vo_Class(), "Continue");
    vo::CallVirtual<void()>(this, s_Method);
}

void UiPopup_o::OnSetupVirtual(vo::Vo2ZozObject* record)
{
    static const vo::MethodInfo* const s_Method =
        vo::FindMethod<void(vo::Vo2ZozObject*)>(UiPopup_o::vo_Class(), "OnSetup");
    vo::CallVirtual<void(vo::Vo2ZozObject*)>(this, s_Method, record);
}

void UiPopup_o::OnOpenVirtual()
{
    static const vo::MethodInfo* const s_Method = vo::FindMethod<void()>(UiPopup_o::vo_Class(), "OnOpen");
    vo::CallVirtual<void()>(this, s_Method);
}

void UiPopup_o::ShowStepVirtual()
{
    static const vo::MethodInfo* const s_Method = vo::FindMethod<void()>(UiPopup_o::vo_Class(), "ShowStep");
    vo::CallVirtual<void()>(this, s_Method);
}

void UiPopup_o::CloseVirtual()
{
    static const vo::MethodInfo* const s_Method = vo::FindMethod<void()>(UiPopup_o::vo_Class(), "Close");
    vo::CallVirtual<void()>(this, s_Method);
}
} // namespace SpaceShooter
