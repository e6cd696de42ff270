// MonoBehaviour (ClassID 114, final): its registration and its place in the
// class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class MonoBehaviour final : public Behaviour
{
    DOROD_DECLARE_OBJECT(MonoBehaviour, Behaviour)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    MonoBehaviour(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    void AddToManager() override;
    void RemoveFromManager() override;

    // Script components never get a generic managed wrapper, and their
    // serialized layout depends on their script.
    bool NeedsScriptForWrapper() const override { return true; }
    bool HasPerObjectLayout() const override { return true; }

    // Set while this behaviour's own destruction runs (its OnDisable and
    // OnDestroy included), so that a second immediate destruction from those
    // handlers is refused instead of destroying it twice. Main thread.
    bool IsDestroying() const { return m_IsDestroying; }
    void SetIsDestroying(bool destroying) { m_IsDestroying = destroying; }

    // The kind of the class attribute that marks this class for the
    // scripting bridge (never registered, so it keeps the placeholder value).
    static const TypeRecord* GetClassAttributeType();

private:
    bool m_IsDestroying = false;
};
