/*
 * Links a motion with the user lists that depend on it, passes messages along those links and cuts
 * them before the object goes away.
 */
#include "Runtime/Animation/Motion.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Motion)

Motion::Motion(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_UserList(this)
{
}

Motion::~Motion()
{
    // Repeats the clearing of CleanupBeforeDestroy for a motion deleted without that step.
    m_UserList.Clear();
}

void Motion::CleanupBeforeDestroy()
{
    m_UserList.Clear();
    Super::CleanupBeforeDestroy();
}

void Motion::AddUser(ObjectUserList& user)
{
    ObjectUserList::LinkLists(user, m_UserList);
}

void Motion::NotifyUsers(const MessageIdentifier& message)
{
    m_UserList.SendMessage(message, nullptr);
}

void RegisterClass_Motion()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Motion>(207, "Motion", "", true);
    RegisterEngineClass(desc);
}
