// The base of everything that is attached to a game object.
#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"

namespace Dorod
{

class Component : public EditorExtension
{
    DOROD_DECLARE_OBJECT(Component, EditorExtension)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Component(MemLabel label, ObjectCreationMode mode);

    // Bit mask of the mask-numbered messages this component wants; none here.
    virtual uint32_t GetMessageMask() const { return 0; }
    // Told when the message mask of the game object changed.
    virtual void MessageMaskChanged(uint32_t newMask) { (void)newMask; }
    // Called on every component when its game object starts being destroyed.
    virtual void GameObjectWillBeDestroyed() {}
    // The game object leaves the active hierarchy (mode: why).
    virtual void Deactivate(int deactivateMode) { (void)deactivateMode; }
    // True for components that can be switched on and off.
    virtual bool HasEnabledState() const { return false; }
    virtual bool GetEnabled() const { return true; }
    // Components without an enabled state log a warning naming their class
    // and change nothing. Main thread.
    virtual void SetEnabled(bool enabled);
};

} // namespace Dorod
