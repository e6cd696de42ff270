// RuntimeAnimatorController (ClassID 93, abstract): the base of the
// controller assets an Animator plays. It fixes the operations through which
// the animator and the controller playable reach a controller without knowing
// its class, keeps the list of its users (animators, controller playables),
// and links a second list with the user list of every clip it uses, so that a
// change of a clip is relayed to its own users. Main thread.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Director/ObjectUserList.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class AnimationClip;
class MonoBehaviour;
struct ClipBindingSet;
struct StateMachineBehaviourVectorDescription;
namespace animus
{
struct ControllerConstant;
}

typedef dynamic_array<PPtr<AnimationClip>> AnimationClipVector;
typedef dynamic_array<PPtr<MonoBehaviour>> MonoBehaviourVector;

class RuntimeAnimatorController : public NamedObject
{
    DOROD_DECLARE_OBJECT(RuntimeAnimatorController, NamedObject)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    RuntimeAnimatorController(MemLabel label, ObjectCreationMode mode);
    ~RuntimeAnimatorController() override;

    // Tells the users "OnDidModifyAnimatorController" (an animator drops its
    // controller playable), then unlinks the clips and every user.
    void CleanupBeforeDestroy() override;

    // The controller's constant, null when the controller is not valid.
    virtual const animus::ControllerConstant* GetControllerConstant(bool build) = 0;
    // The binding set built from all its clips, null before it is built.
    virtual const ClipBindingSet* GetBindingSet() = 0;
    // The clips, in clip-index order.
    virtual const AnimationClipVector& GetAnimationClips() const = 0;
    // The name that hashes to id, or the empty string.
    virtual core::string StringFromID(uint32_t id) const = 0;
    // The state machine behaviour templates and which belong to which state
    // (null: none described).
    virtual const MonoBehaviourVector& GetStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription* GetBehaviourVectorDescription() const = 0;
    // Whether its state machines may be evaluated on worker threads.
    virtual bool IsMultiThreaded() const = 0;
    // False; nothing asks it.
    virtual bool ReturnsFalse() const { return false; }
    // Links the clip user list with the user list of every clip of a copy of
    // the clip list (references that do not resolve skipped), after
    // clearing it.
    virtual void RegisterClipUsers();
    // A copy of the clip list.
    virtual AnimationClipVector CopyAnimationClips() const = 0;

    // A clip linked to the clip user list was modified or deleted: the users
    // hear "OnDidModifyAnimatorController".
    void RelayClipChange();

    ObjectUserList& GetUserList() { return m_UserList; }
    ObjectUserList& GetClipUserList() { return m_ClipUserList; }

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void CleanupClass();

private:
    ObjectUserList m_UserList;
    ObjectUserList m_ClipUserList;
};
