// DorodEngine.UI.UIBehaviour: the base of every UI component. The engine's
// messages reach its handlers by name (each empty here, overridden where a
// component needs it); IsActive and IsDestroyed are what UI code asks.
//
// The thirteen virtual slots, in this order, are shared by every UI
// component: Awake, OnEnable, Start, OnDisable, OnDestroy, IsActive,
// OnRectTransformDimensionsChange, OnBeforeTransformParentChanged,
// OnTransformParentChanged, OnDidApplyAnimationProperties,
// OnCanvasGroupChanged, OnCanvasHierarchyChanged, IsDestroyed. A subclass's
// own virtual methods follow them. UI code never calls the message handlers
// through the slots; an override may call the base body directly.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(UIBehaviour, DorodEngine::MonoBehaviour_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract,
    CTOR(Protected, ()),
    METHOD(Protected | Virtual | NewSlot, void, Awake, ()),
    METHOD(Protected | Virtual | NewSlot, void, OnEnable, ()),
    METHOD(Protected | Virtual | NewSlot, void, Start, ()),
    METHOD(Protected | Virtual | NewSlot, void, OnDisable, ()),
    METHOD(Protected | Virtual | NewSlot, void, OnDestroy, ()),
    // Behaviour.isActiveAndEnabled of this component.
    METHOD(Public | Virtual | NewSlot, bool, IsActive, ()),
    METHOD(Protected | Virtual | NewSlot, void, OnRectTransformDimensionsChange, ()),
    METHOD(Protected | Virtual | NewSlot, void, OnBeforeTransformParentChanged, ()),
    METHOD(Protected | Virtual | NewSlot, void, OnTransformParentChanged, ()),
    METHOD(Protected | Virtual | NewSlot, void, OnDidApplyAnimationProperties, ()),
    METHOD(Protected | Virtual | NewSlot, void, OnCanvasGroupChanged, ()),
    METHOD(Protected | Virtual | NewSlot, void, OnCanvasHierarchyChanged, ()),
    // True once the engine object behind this component was destroyed (the
    // component then compares equal to null).
    METHOD(Public | Virtual | NewSlot, bool, IsDestroyed, ()));

// The receiver's override of IsActive / IsDestroyed (a virtual call), as UI
// code calls them.
bool UIBehaviour_IsActive(UIBehaviour_o* self);
bool UIBehaviour_IsDestroyed(UIBehaviour_o* self);
} // namespace DorodEngine::UI
