/*
 * Keeps a component's membership in its update managers in step with its enabled byte and its game
 * object's active state. m_IsRegistered remembers the last outcome, so AddToManager and
 * RemoveFromManager alternate however often the enabling, awake, deactivation and clean-up paths
 * run. The class callbacks set at registration create and destroy the managers themselves.
 */
#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(Behaviour)

Behaviour::Behaviour(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Enabled(1)
    , m_IsRegistered(0)
{
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}

template<class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The reference remapper has nothing to visit in a byte.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask | kEditorDisplaysCheckBoxMask);
        transfer.Align();
    }
}
DOROD_IMPLEMENT_SERIALIZE(Behaviour)

void Behaviour::UpdateEnabledState(bool active)
{
    // The flag changes before the virtual runs, so that a subclass that
    // looks at it (or re-enters through SetEnabled) sees the new state.
    if (active && m_Enabled != 0 && m_IsRegistered == 0)
    {
        m_IsRegistered = 1;
        AddToManager();
    }
    else if (m_IsRegistered != 0 && (!active || m_Enabled == 0))
    {
        m_IsRegistered = 0;
        RemoveFromManager();
    }
}

void Behaviour::SetEnabled(bool enabled)
{
    // Compares truth values, not bytes: with a loaded m_Enabled of 5, SetEnabled(true) returns
    // here and the byte stays 5.
    if (enabled == (m_Enabled != 0))
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateEnabledState(IsActive());
}

void Behaviour::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Transfer fills m_Enabled without touching the registration, so it is caught up here; a
    // repeated awake with nothing changed calls neither virtual.
    UpdateEnabledState(IsActive());
}

void Behaviour::Deactivate(int deactivateMode)
{
    (void)deactivateMode;
    if (m_IsRegistered == 0)
        return;
    // m_Enabled keeps its value, so a later awake on an active object registers the behaviour
    // again.
    m_IsRegistered = 0;
    RemoveFromManager();
}

void Behaviour::CleanupBeforeDestroy()
{
    // After a Deactivate the flag is already 0, and the subclass is not asked to leave twice.
    if (m_IsRegistered != 0)
    {
        m_IsRegistered = 0;
        RemoveFromManager();
    }
    Super::CleanupBeforeDestroy();
}

void RegisterClass_Behaviour()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Behaviour>(8, "Behaviour", "", true);
    desc.initializeClass = &Behaviour::InitializeClass;
    desc.cleanupClass = &Behaviour::CleanupClass;
    RegisterEngineClass(desc);
}
