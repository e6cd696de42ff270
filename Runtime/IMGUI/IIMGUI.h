// The interface through which the engine reaches the immediate-mode GUI. Its module
// object (IMGUIModule) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

struct BehaviourNode;
struct ControlIDState;

class IIMGUI
{
public:
    IIMGUI() = default;
    virtual ~IIMGUI() {}
    IIMGUI(const IIMGUI&) = delete;
    IIMGUI& operator=(const IIMGUI&) = delete;

    // Runs one behaviour's OnGUI for the event of displayIndex between the
    // managed BeginGUI and EndGUI; true when the event was used. instance is
    // the live managed object of the behaviour instanceID names (the caller
    // has just resolved it); nothing runs without one.
    virtual bool DoGUI(int32_t displayIndex, ControlIDState& objectState, int32_t useLayout, int32_t skinMode,
                       ScriptingMethodPtr onGUI, ScriptingObjectPtr instance, InstanceID instanceID) = 0;
    // Links a behaviour's GUI node at the end of the GUI behaviour list.
    virtual void AddGUIBehaviour(BehaviourNode& node) = 0;
    // The managed GUIStyle class (null before the scripting side is there).
    virtual ScriptingClassPtr GetGUIStyleClass() = 0;
    // Always 0.
    virtual int32_t GetReserved() { return 0; }
    // The displays (bit d: display d) whose GUI the OnGUI of klass joins.
    virtual int32_t GetGUITargetDisplayMask(ScriptingClassPtr klass) = 0;
    // The control-ID state a behaviour keeps between events, made on first
    // use; forgotten when the behaviour goes.
    virtual ControlIDState& GetBehaviourObjectState(InstanceID behaviour) = 0;
    virtual void ForgetBehaviourObjectState(InstanceID behaviour) = 0;
};
