// The state machine behaviours of a controller playable: their instances
// made from the controller's templates and released, the script message
// slots of their seven messages, and the sending of a message to the
// behaviours of one state or state machine of a layer.
#include "Runtime/Animation/AnimatorControllerPlayable.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
// The hide flags of a behaviour copy: kept out of the scene and unsaved.
constexpr int kBehaviourCopyHideFlags = 61;

// One row ties a message's id to its script method name, its slot and the shape of its arguments.
// The flag stateMessage is true for messages that carry an AnimatorStateInfo and false for those
// that carry a machine's path hash.
struct BehaviourMessage
{
    // Compared as a whole value, not as a mask: 3, the bits of enter and exit together, matches no
    // row.
    uint32_t id;
    const char* name;
    int slot;
    bool stateMessage;
};

// Registration and sending both read this table, so the slot a method is registered under is the
// slot it is fetched from. The first six slots count up from kScriptSlotOnStateEnter and rely on
// those numbers being consecutive; the last has a constant of its own.
const BehaviourMessage kBehaviourMessages[] = {
    {1, "OnStateEnter", kScriptSlotOnStateEnter, true},
    {2, "OnStateExit", kScriptSlotOnStateEnter + 1, true},
    {4, "OnStateUpdate", kScriptSlotOnStateEnter + 2, true},
    {8, "OnStateMove", kScriptSlotOnStateEnter + 3, true},
    {16, "OnStateIK", kScriptSlotOnStateEnter + 4, true},
    {32, "OnStateMachineEnter", kScriptSlotOnStateEnter + 5, false},
    {64, "OnStateMachineExit", kScriptSlotOnStateMachineExit, false},
};

const BehaviourMessage* FindBehaviourMessage(uint32_t id)
{
    for (const BehaviourMessage& message : kBehaviourMessages)
        if (message.id == id)
            return &message;
    return nullptr;
}

// Whether parameter index of method is the class namespaze.name.
bool BehaviourParameterIs(ScriptingMethodPtr method, int index, const char* namespaze, const char* name)
{
    // A parameter whose type or class cannot be resolved counts as a mismatch, so the method is
    // refused rather than called with arguments of the wrong shape.
    ScriptingTypePtr type = ScriptingMethodGetParameterType(method, index);
    ScriptingClassPtr klass = type != nullptr ? ScriptingClassFromType(type) : nullptr;
    if (klass == nullptr)
        return false;
    const char* ns = ScriptingClassGetNamespace(klass);
    const char* n = ScriptingClassGetName(klass);
    return ns != nullptr && n != nullptr && std::strcmp(ns, namespaze) == 0 && std::strcmp(n, name) == 0;
}

// The base class's own messages do nothing and count for none.
bool DeclaredByBehaviourBase(ScriptingMethodPtr method)
{
    ScriptingClassPtr klass = ScriptingMethodGetClass(method);
    const char* ns = klass != nullptr ? ScriptingClassGetNamespace(klass) : nullptr;
    const char* n = klass != nullptr ? ScriptingClassGetName(klass) : nullptr;
    return ns != nullptr && n != nullptr && std::strcmp(ns, "DorodEngine") == 0 &&
           std::strcmp(n, "StateMachineBehaviour") == 0;
}

// (Animator, AnimatorStateInfo, Int32[, AnimatorControllerPlayable]).
bool StateMessageParameters(ScriptingMethodPtr method, ScriptingClassPtr, Object*)
{
    // The count is settled first, so the indices asked for below exist; index 3 is looked at only
    // when there are four parameters.
    const int count = ScriptingMethodGetParameterCount(method);
    if ((count != 3 && count != 4) || DeclaredByBehaviourBase(method))
        return false;
    return BehaviourParameterIs(method, 0, "DorodEngine", "Animator") &&
           BehaviourParameterIs(method, 1, "DorodEngine", "AnimatorStateInfo") &&
           BehaviourParameterIs(method, 2, "System", "Int32") &&
           (count == 3 || BehaviourParameterIs(method, 3, "DorodEngine.Animations", "AnimatorControllerPlayable"));
}

// (Animator, Int32[, AnimatorControllerPlayable]).
bool StateMachineMessageParameters(ScriptingMethodPtr method, ScriptingClassPtr, Object*)
{
    const int count = ScriptingMethodGetParameterCount(method);
    if ((count != 2 && count != 3) || DeclaredByBehaviourBase(method))
        return false;
    return BehaviourParameterIs(method, 0, "DorodEngine", "Animator") &&
           BehaviourParameterIs(method, 1, "System", "Int32") &&
           (count == 2 || BehaviourParameterIs(method, 2, "DorodEngine.Animations", "AnimatorControllerPlayable"));
}

bool IsSharedBetweenAnimators(ScriptingClassPtr klass)
{
    // If the attribute's class is not available, no class counts as shared and each behaviour with
    // a class is cloned per playable.
    ScriptingClassPtr shared = GetAnimationScriptingClasses().sharedBetweenAnimatorsAttribute;
    return klass != nullptr && shared != nullptr && ScriptingClassHasAttribute(klass, shared);
}

MonoBehaviour* FindBehaviour(InstanceID id)
{
    // Behaviours are held by id and looked up at each use, so one that has been destroyed
    // meanwhile comes back as null instead of a dangling pointer.
    Object* object = FindObjectInRegistry(id);
    return object != nullptr && object->Is<MonoBehaviour>() ? static_cast<MonoBehaviour*>(object) : nullptr;
}

InstanceID AnimatorContext(const Animator* animator)
{
    return animator != nullptr ? animator->GetInstanceID() : 0;
}
} // namespace

void RegisterStateMachineBehaviourMessages()
{
    // The parameter check follows the same flag that SendBehaviourMessage uses to build the
    // arguments. The two must agree, or a method would be accepted with one signature and invoked
    // with another.
    for (const BehaviourMessage& message : kBehaviourMessages)
        RegisterScriptMessageSlot(message.slot,
                                  message.stateMessage ? &StateMessageParameters : &StateMachineMessageParameters,
                                  message.name);
}

// The instances.

const StateMachineBehaviourVectorDescription* AnimatorControllerPlayable::GetStateMachineBehaviourVectorDescription()
    const
{
    return m_Controller != nullptr ? m_Controller->GetBehaviourVectorDescription() : nullptr;
}

// Fills m_Behaviours so that entry i stands for template i of the controller; the runs used in
// sending are indices into this list. The early true means only that there is nothing to do, which
// includes an invalid playable. Otherwise the result tells whether the list has entries.
bool AnimatorControllerPlayable::CreateStateMachineBehaviours()
{
    if (!IsValid() || !m_Behaviours.empty())
        return true;
    m_MessageSender.playable = this;
    if (GetGraph())
        m_MessageSender.handle = GetHandle();
    m_Behaviours.reserve(m_Controller->GetStateMachineBehaviours().size());
    core::string lastClass;
    bool reset = false;
    for (size_t i = 0;; ++i)
    {
        // An Awake may have reset the animator: the templates are read again.
        if (!IsValid() || m_Controller == nullptr || m_Controller->GetStateMachineBehaviours().empty())
        {
            // Templates missing on the first pass are simply none at all. Missing later, they
            // vanished while copies were being made: with three templates, if the second one's
            // Awake resets the animator, the check at i == 2 finds it and two entries have to be
            // released.
            reset = i > 0;
            break;
        }
        const MonoBehaviourVector& templates = m_Controller->GetStateMachineBehaviours();
        if (i >= templates.size())
            break;
        const InstanceID templateID = templates[i].GetInstanceID();
        MonoBehaviour* behaviour = templates[i];
        ScriptingClassPtr klass = behaviour != nullptr ? behaviour->GetClass() : nullptr;
        // A template that is gone or has no script class still takes its place in the list, under
        // its own id, so the later indices do not shift.
        if (klass == nullptr)
        {
            m_Behaviours.push_back(templateID);
            continue;
        }
        // Kept as a string because the message after the loop is written when the template may no
        // longer be reachable.
        lastClass = behaviour->GetScriptClassName();
        if (IsSharedBetweenAnimators(klass))
        {
            // The template itself serves every animator, so its id goes in uncloned.
            // ReleaseStateMachineBehaviours applies the same test to leave it alone.
            m_Behaviours.push_back(templateID);
            continue;
        }
        Object* copy = CloneObject(behaviour);
        if (copy == nullptr)
        {
            // No copy: the slot stays, empty, so that the list keeps its
            // indices; the template is the asset's and never goes with it.
            m_Behaviours.push_back(kInstanceIDNone);
            continue;
        }
        copy->SetHideFlags(kBehaviourCopyHideFlags);
        m_Behaviours.push_back(copy->GetInstanceID());
    }
    // The release takes the list away, so unless a callback fills it again the result below is
    // false after a reset.
    if (reset && !m_Behaviours.empty())
    {
        // The copies made so far go with the list: nothing reaches them
        // afterwards.
        ReleaseStateMachineBehaviours();
        ReleaseMemory();
        LogString(Format("An animator Reset was caused during %s::Awake. This will lead to undefined behaviour",
                         lastClass.c_str())
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError, 0);
    }
    return !m_Behaviours.empty();
}

void AnimatorControllerPlayable::ReleaseStateMachineBehaviours()
{
    // Destroying a copy may call back into this playable: the list is taken
    // first.
    dynamic_array<InstanceID> instances(kMemTempAlloc);
    instances.swap(m_Behaviours);
    for (InstanceID id : instances)
    {
        MonoBehaviour* behaviour = FindBehaviour(id);
        ScriptingClassPtr klass = behaviour != nullptr ? behaviour->GetClass() : nullptr;
        // Only copies may be destroyed. Entries that stand for the controller's own templates are
        // passed over here, the shared ones by their attribute and the others for lack of a class;
        // empty slots find no behaviour.
        if (klass == nullptr || IsSharedBetweenAnimators(klass))
            continue;
        DestroySingleObject(behaviour);
    }
}

// Sending.

bool StateMachineBehaviourMessageSender::IsPlayableValid() const
{
    // The handle is tested before the pointer is followed, so a handle gone stale keeps a released
    // playable from being touched.
    return handle.IsValid() && sender != nullptr && sender->IsValid();
}

namespace
{
// The arguments after the animator's object: the state information or the
// machine's hash, then the layer.
struct BehaviourArguments
{
    // Set for state messages only, and read only for them. It points at the caller's structure,
    // which has to outlive the send.
    const AnimatorStateInfo* info;
    int32_t fullPathID;
    int32_t layer;
};

// The key, a state's or machine's full path hash, and the layer select a run of indices into the
// playable's behaviour list. True means at least one method ran without an exception: if the first
// throws, the second succeeds and the third lacks the method, the result is still true. False does
// not tell a missing run from a failed call.
bool SendBehaviourMessage(const StateMachineBehaviourMessageSender& sender, uint32_t key,
                          const BehaviourArguments& args, uint32_t id, bool stateMessage)
{
    if (!sender.IsPlayableValid())
        return false;
    const StateMachineBehaviourVectorDescription* description =
        sender.sender->GetStateMachineBehaviourVectorDescription();
    const uint32_t* indices = nullptr;
    uint32_t count = 0;
    if (description == nullptr || !description->FindBehaviourRun(key, args.layer, indices, count))
        return false;
    // The run is copied: a behaviour may release the description's owner.
    dynamic_array<uint32_t> run(kMemTempAlloc);
    run.assign(indices, indices + count);
    bool delivered = false;
    for (uint32_t i : run)
    {
        // The behaviour called before may have destroyed the playable or its list, so validity,
        // list and size are checked again for each index.
        if (!sender.IsPlayableValid())
            break;
        const dynamic_array<InstanceID>& instances = sender.sender->GetStateMachineBehaviours();
        if (i >= instances.size())
            continue;
        MonoBehaviour* behaviour = FindBehaviour(instances[i]);
        // Also covers the empty slots left by failed copies, and behaviours destroyed since the
        // list was made.
        if (behaviour == nullptr || !behaviour->HasInstance() || !behaviour->GetEnabled())
            continue;
        const BehaviourMessage* message = FindBehaviourMessage(id);
        // Sending id 1 as a machine message finds a row but fails on the flag, and is reported
        // like an unknown id. The test sits inside the loop, so the warning comes once for each
        // enabled behaviour of the run and not at all when there is none.
        if (message == nullptr || message->stateMessage != stateMessage)
        {
            LogString(Format("Unknow Message ID: %x", id).c_str(), __FILE__, __LINE__, kLogModeWarning,
                      AnimatorContext(sender.animator));
            continue;
        }
        ScriptingMethodPtr method = behaviour->GetMethod(message->slot);
        if (method == nullptr)
            continue;
        ScriptingMethodCall call(behaviour->GetInstance(), method);
        // An exception is logged against the behaviour that threw it and does not stop the rest of
        // the run.
        call.SetLogExceptions(true);
        call.SetLogContext(behaviour->GetInstanceID());
        ScriptingArgumentList& arguments = call.Arguments();
        // The order of the arguments from here on has to match the one the parameter checks
        // accepted.
        arguments.AddObject(sender.animator != nullptr ? GetOrCreateScriptingWrapper(sender.animator) : nullptr);
        // A fresh copy for each behaviour, so nothing written through its address reaches the
        // caller's structure or the next behaviour. It is declared outside the branch because it
        // must live until Invoke.
        AnimatorStateInfo info = stateMessage ? *args.info : AnimatorStateInfo();
        if (stateMessage)
            arguments.AddStruct(&info);
        else
            arguments.AddInt(args.fullPathID);
        arguments.AddInt(args.layer);
        // Only for this call.
        PlayableHandle handle = sender.handle;
        // The longer signature has four parameters for a state message and three for a machine
        // message; only then is the playable passed.
        if (ScriptingMethodGetParameterCount(method) == (stateMessage ? 4 : 3))
            arguments.AddStruct(&handle);
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        delivered = delivered || exception == nullptr;
    }
    return delivered;
}
} // namespace

bool StateMachineBehaviourMessageSender::SendStateMessage(const AnimatorStateInfo& info, int32_t layerIndex,
                                                          uint32_t message) const
{
    // The path hash stays 0 here, as scripts get it inside the state information; the lookup takes
    // it from there too.
    const BehaviourArguments args{&info, 0, layerIndex};
    return SendBehaviourMessage(*this, info.fullPathHash, args, message, true);
}

bool StateMachineBehaviourMessageSender::SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex,
                                                                 uint32_t message) const
{
    // The script parameter is an Int32, so a hash above 0x7FFFFFFF arrives negative, 0xFFFFFFFF as
    // -1, while the lookup keeps the unsigned value.
    const BehaviourArguments args{nullptr, int32_t(fullPathID), layerIndex};
    return SendBehaviourMessage(*this, fullPathID, args, message, false);
}
