// The position, rotation and scale of a game object and its place in the
// hierarchy.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Utilities/DynamicArray.h"

class Transform : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(Transform, Dorod::Component)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Transform(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // Leaves the parent's child list and detaches the children, so that no
    // transform keeps a link to a destroyed one. Main thread.
    void CleanupBeforeDestroy() override;

    // The parent link and the child list. Main thread.
    Transform* GetParent() const { return m_Father; }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    // Null for an index outside the child list.
    Transform* GetChild(int index) const;
    // Moves this transform under parent (null: a root), at the end of the
    // parent's children. Links only: no messages, no pose change, no
    // activation; a parent that is this transform or below it is refused
    // with an error.
    void SetParentLink(Transform* parent);

private:
    Transform* m_Father;
    dynamic_array<Transform*> m_Children;
};
