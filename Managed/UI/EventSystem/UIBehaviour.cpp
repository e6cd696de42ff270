/*
 * Supplies the empty message handlers and default state answers that UI components inherit. The
 * two free functions let callers holding a base pointer reach a subclass's own answer.
 */
#include "Managed/UI/EventSystem/UIBehaviour.h"

#include "Managed/DorodEngine/Object.h"

namespace DorodEngine::UI
{
void UIBehaviour_o::Constructor() {}

void UIBehaviour_o::Awake() {}
void UIBehaviour_o::OnEnable() {}
void UIBehaviour_o::Start() {}
void UIBehaviour_o::OnDisable() {}
void UIBehaviour_o::OnDestroy() {}

bool UIBehaviour_o::IsActive()
{
    return get_isActiveAndEnabled();
}

void UIBehaviour_o::OnRectTransformDimensionsChange() {}
void UIBehaviour_o::OnBeforeTransformParentChanged() {}
void UIBehaviour_o::OnTransformParentChanged() {}
void UIBehaviour_o::OnDidApplyAnimationProperties() {}
void UIBehaviour_o::OnCanvasGroupChanged() {}
void UIBehaviour_o::OnCanvasHierarchyChanged() {}

bool UIBehaviour_o::IsDestroyed()
{
    // A pointer test would not do, since this is not null here; the engine's equality compares the
    // state of the object.
    return DorodEngine::Object_o::op_Equality(this, nullptr);
}

bool UIBehaviour_IsActive(UIBehaviour_o* self)
{
    // Looked up once, on the first call; the base method identifies the slot, and the receiver's
    // class decides which body runs.
    static const vo::MethodInfo* s_Method = vo::FindMethod<bool()>(UIBehaviour_o::vo_Class(), "IsActive");
    return vo::CallVirtual<bool()>(vo::NullCheck(self), s_Method);
}

bool UIBehaviour_IsDestroyed(UIBehaviour_o* self)
{
    static const vo::MethodInfo* s_Method = vo::FindMethod<bool()>(UIBehaviour_o::vo_Class(), "IsDestroyed");
    return vo::CallVirtual<bool()>(vo::NullCheck(self), s_Method);
}
} // namespace DorodEngine::UI
