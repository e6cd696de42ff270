// A component that can be enabled and disabled and that joins update managers
// while enabled.
//
// A behaviour is registered with its managers (or its subsystem's
// registries) exactly while it is enabled and its game object is active in
// the hierarchy. The two inputs change at SetEnabled, at AwakeAfterLoad (load,
// clone, creation, activation) and at Deactivate (deactivation and
// destruction); each time UpdateEnabledState brings the registration in line
// and calls AddToManager / RemoveFromManager of the subclass.
#pragma once

#include "Runtime/BaseClasses/Component.h"

#include <cstdint>

class Behaviour : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(Behaviour, Dorod::Component)
    DOROD_DECLARE_SERIALIZE(Behaviour)
public:
    // Constructed by the class factory (or a subclass) under label, enabled
    // and not registered. Main thread, or the loading thread for mode 1.
    Behaviour(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: they create and delete the three update
    // managers.
    static void InitializeClass();
    static void CleanupClass();

    // The component's awake, then joins the managers when the behaviour is
    // enabled and its game object is active (never without a game object).
    // Main thread.
    void AwakeAfterLoad(int awakeMode) override;
    // Leaves the managers when registered; otherwise nothing. The mode is
    // not used. Main thread.
    void Deactivate(int deactivateMode) override;
    // Leaves the managers when still registered, so that no destroy path
    // leaves a freed behaviour in a manager's list. Main thread, before the
    // destructor (which may run on the batch-delete thread).
    void CleanupBeforeDestroy() override;

    bool HasEnabledState() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    // Stores the flag and brings the registration in line with it and the
    // game object's active state; the current value does nothing. Main
    // thread.
    void SetEnabled(bool enabled) override;

    // The per-frame calls of BehaviourManager, FixedBehaviourManager and
    // LateBehaviourManager; nothing by default. Main thread.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}

    // Joins / leaves the update managers or registries the subclass needs.
    // Called only by UpdateEnabledState and the operations above, after
    // m_IsRegistered was changed. Main thread.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    // Registers when active and enabled, unregisters when registered and
    // either is false; otherwise nothing. active is the game object's
    // active-in-hierarchy state. Main thread.
    void UpdateEnabledState(bool active);

    bool IsAddedToManager() const { return m_IsRegistered != 0; }

protected:
    // The user-visible enabled flag (0 or 1; any non-zero byte read from a
    // file counts as enabled); serialized.
    uint8_t m_Enabled;
    // Set while the behaviour is registered with its manager(s); never
    // serialized.
    uint8_t m_IsRegistered;
};
