/*
 * Keeps a controller linked with those who use it and with the clips it uses. RegisterClipUsers
 * rebuilds the clip links from the list a subclass supplies, RelayClipChange passes a clip's
 * change on to the controller's users, and destruction tells those users before it cuts the links.
 */
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(RuntimeAnimatorController)

RuntimeAnimatorController::RuntimeAnimatorController(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_UserList(this), m_ClipUserList(this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    m_ClipUserList.Clear();
    m_UserList.Clear();
}

void RuntimeAnimatorController::CleanupBeforeDestroy()
{
    // Must come before the lists are cleared, or nobody would be left to hear it.
    m_UserList.SendMessage(kOnDidModifyAnimatorController, nullptr);
    m_ClipUserList.Clear();
    m_UserList.Clear();
    Super::CleanupBeforeDestroy();
}

void RuntimeAnimatorController::RegisterClipUsers()
{
    const AnimationClipVector clips = CopyAnimationClips();
    // Dropping the old links first keeps a repeated call from linking a clip twice.
    m_ClipUserList.Clear();
    m_ClipUserList.Reserve(static_cast<int32_t>(clips.size()));
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference.Get())
            clip->AddUser(m_ClipUserList);
}

void RuntimeAnimatorController::RelayClipChange()
{
    m_UserList.SendMessage(kOnDidModifyAnimatorController, nullptr);
}

void RuntimeAnimatorController::CleanupClass()
{
}

void RegisterClass_RuntimeAnimatorController()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<RuntimeAnimatorController>(93, "RuntimeAnimatorController", "", true);
    desc.cleanupClass = &RuntimeAnimatorController::CleanupClass;
    RegisterEngineClass(desc);
}
