// Motion (ClassID 207, abstract): the base of everything a controller state
// can play (the animation clip). It keeps the list of its users (animators,
// controllers), whose lists link with it, so that a change of the motion
// reaches them and no link outlives either side. Main thread.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Director/ObjectUserList.h"
#include "Runtime/Utilities/Math/Vector3f.h"

class MessageIdentifier;

class Motion : public NamedObject
{
    DOROD_DECLARE_OBJECT(Motion, NamedObject)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Motion(MemLabel label, ObjectCreationMode mode);
    ~Motion() override;

    // Unlinks every user.
    void CleanupBeforeDestroy() override;

    // What a state reads of the motion; the clip answers them.
    virtual float GetDuration() = 0;
    virtual float GetAverageAngularSpeed() = 0;
    virtual Vector3f GetAverageSpeed() = 0;
    virtual float GetEffectiveSpeed() = 0;
    virtual bool HasMuscleCurves() = 0;
    virtual bool IsLoopTime() = 0;
    virtual bool IsLegacy() = 0;

    // Links user (the user's own list) with the motion's user list.
    virtual void AddUser(ObjectUserList& user);

    // Sends message to every user, the last linked first.
    void NotifyUsers(const MessageIdentifier& message);
    ObjectUserList& GetUserList() { return m_UserList; }

private:
    ObjectUserList m_UserList;
};
