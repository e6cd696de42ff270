// An animation clip's event: at a clip time, call a named method on the
// scripts of the animated game object, with at most one argument taken from
// the event. Also the two records a fired event hands to its method: the
// animator's state information and clip information of the window.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

class Animator;
class Object;

// Nine 32-bit words, filled by the animator.
struct AnimatorStateInfo
{
    uint32_t nameHash = 0;
    uint32_t pathHash = 0;
    uint32_t fullPathHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 0.0f;
    float speedMultiplier = 0.0f;
    uint32_t tagHash = 0;
    int32_t loop = 0;
};
static_assert(sizeof(AnimatorStateInfo) == 36, "nine words, as managed code reads them");

struct AnimatorClipInfo
{
    InstanceID clipInstanceID = 0;
    float weight = 0.0f;
};
static_assert(sizeof(AnimatorClipInfo) == 8, "as managed code reads it");

struct AnimationEvent
{
    // Stored as "AnimationEvent" (AnimationClip.cpp).
    static const char* GetTypeString() { return "AnimationEvent"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float time = 0.0f;
    core::string functionName;
    core::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;

    // The sender's context while the event is being sent; cleared after
    // each method call. No legacy animation state exists in this engine.
    const void* stateSender = nullptr;
    const AnimatorStateInfo* stateInfo = nullptr;
    const AnimatorClipInfo* clipInfo = nullptr;
};

// Sends event to the scripts of receiver's game object: every script
// component (in component order) whose class or a base has a method named
// event.functionName gets a call, with no argument for a method of no
// parameters, and for one parameter the event's float, int (also for an
// enum), string, the object it references (when an instance of the
// parameter's class, or null when the reference resolves to nothing) or a
// new managed AnimationEvent (source 2 when clipInfo is given). Any other
// signature logs an error for that component, and the rest still get the
// call. Immediate destruction is forbidden during each call; a method that
// returns an enumerator starts a coroutine of its behaviour. The event links
// to the sender's context only during the calls. Answers 0 when the game
// object is not active in the hierarchy, else 1. Main thread.
int InvokeAnimationEvent(AnimationEvent& event, Animator* receiver, const void* legacyState,
                         const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo);
