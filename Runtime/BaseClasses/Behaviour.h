// A component that can be enabled and disabled and that joins update managers
// while enabled.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class Behaviour : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(Behaviour, Dorod::Component)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Behaviour(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    bool HasEnabledState() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }

    // Joins / leaves the update managers or registries the subclass needs.
    // Main thread.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

protected:
    // The user-visible enabled flag (0 or 1); serialized.
    uint8_t m_Enabled;
    // Set while the behaviour is registered with its manager(s).
    uint8_t m_IsRegistered;
};
