// UI::CanvasGroup (ClassID 225, final): fades or disables a whole branch of a
// UI hierarchy. Its alpha multiplies the alpha of every element below it, up
// to a group that ignores its parents; the other flags are read by managed
// code. Main thread.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class Transform;

namespace UI
{

class CanvasGroup final : public Behaviour
{
    DOROD_DECLARE_OBJECT(CanvasGroup, Behaviour)
    DOROD_DECLARE_SERIALIZE(CanvasGroup)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    CanvasGroup(MemLabel label, ObjectCreationMode mode);

    // Class callbacks: the reactions to parent and child changes.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    // Keeps the alpha within [0, 1].
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    float GetAlpha() const { return m_Alpha; }
    bool GetInteractable() const { return m_Interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    // An unchanged value does nothing; else stored clamped to [0, 1] and, on
    // an enabled group, announced.
    void SetAlpha(float alpha);
    void SetInteractable(bool value) { m_Interactable = value; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }
    void SetIgnoreParentGroups(bool value) { m_IgnoreParentGroups = value; }

    // Sends "OnCanvasGroupChanged" to the game object and its descendants
    // when it is active in the hierarchy.
    void AnnounceChange();

private:
    float m_Alpha;
    bool m_Interactable;
    bool m_BlocksRaycasts;
    bool m_IgnoreParentGroups;
};

// The product of the enabled groups' alphas from from (included) up to, not
// including, stop (null: to the top), times factor; a group that ignores its
// parents ends the walk and the factor is left out.
float GetCanvasGroupAlpha(Transform* from, Transform* stop, float factor);

} // namespace UI
