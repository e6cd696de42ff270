// DorodEngine.UI.LayoutRebuilder: a pooled job that rebuilds the layout of
// one root rect transform, queued in the canvas update registry's layout
// queue. MarkLayoutForRebuild climbs from a rect through its unbroken chain
// of ancestors with an enabled layout group and queues one job for the
// highest (nothing when the rect is its own root without an enabled
// controller); a job refused as already queued goes back to the pool at
// once. In the Layout stage a job runs four passes over its root's subtree:
// the horizontal calculation (children before parents), the horizontal
// control (self controllers first, parents before children), then the same
// two vertically, so every width is settled before any height.
//
// Two jobs are equal when they rebuild the same root (the root's hash, taken
// once, serves lookups). The pool, the pass actions and the subscription to
// the rect transforms' reapply-driven-properties event are made once, on
// first use. Main thread.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/UI/Core/ICanvasElement.h"
#include "Managed/UI/Utility/ObjectPool.h"

namespace DorodEngine::UI
{
using ComponentList = vo::List<Component_o*>;
struct LayoutRebuilder_o;
using LayoutRebuilderPool = ObjectPool<LayoutRebuilder_o*>;

VO_MANAGED_CLASS(LayoutRebuilder, vo::Object_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(ICanvasElement_o),
    FIELD(Private, RectTransform_o*, m_ToLayout),
    FIELD(Private, int32_t, m_CachedHashCode),
    STATIC_FIELD(Private | InitOnly, LayoutRebuilderPool*, s_Rebuilders),
    // The four passes' actions on a Component, made once.
    STATIC_FIELD(Private, DorodAction1_o*, s_CalculateHorizontal),
    STATIC_FIELD(Private, DorodAction1_o*, s_SetHorizontal),
    STATIC_FIELD(Private, DorodAction1_o*, s_CalculateVertical),
    STATIC_FIELD(Private, DorodAction1_o*, s_SetVertical),
    CTOR(Public, ()),
    METHOD(Private, void, Initialize, (RectTransform_o * controller)),
    METHOD(Private, void, Clear, ()),
    STATIC_METHOD(Private, void, ReapplyDrivenProperties, (RectTransform_o * driven)),
    METHOD(Public | SpecialName, Transform_o*, get_transform, ()),
    METHOD(Public, bool, IsDestroyed, ()),
    STATIC_METHOD(Public, void, StripDisabledBehavioursFromList, (ComponentList * components)),
    STATIC_METHOD(Public, void, ForceRebuildLayoutImmediate, (RectTransform_o * layoutRoot)),
    METHOD(Public, void, Rebuild, (CanvasUpdate_v executing)),
    METHOD(Private, void, PerformLayoutControl, (RectTransform_o * rect, DorodAction1_o* action)),
    METHOD(Private, void, PerformLayoutCalculation, (RectTransform_o * rect, DorodAction1_o* action)),
    STATIC_METHOD(Public, void, MarkLayoutForRebuild, (RectTransform_o * rect)),
    STATIC_METHOD(Private, bool, ValidController, (RectTransform_o * layoutRoot, ComponentList* comps)),
    STATIC_METHOD(Private, void, MarkLayoutRootForRebuild, (RectTransform_o * controller)),
    METHOD(Public, void, LayoutComplete, ()),
    METHOD(Public, void, GraphicUpdateComplete, ()),
    METHOD(Public | Virtual, int32_t, GetHashCode, ()),
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject * obj)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()),
    // The actions of the passes and the pool's release callback.
    STATIC_METHOD(Private, void, CalculateHorizontal, (Component_o * e)),
    STATIC_METHOD(Private, void, SetHorizontal, (Component_o * e)),
    STATIC_METHOD(Private, void, CalculateVertical, (Component_o * e)),
    STATIC_METHOD(Private, void, SetVertical, (Component_o * e)),
    STATIC_METHOD(Private, void, ClearRebuilder, (LayoutRebuilder_o * rebuilder)),
    CPP(RectTransform_o* root() const { return m_ToLayout; }));

// The pool of jobs (made on first use), for tests and benchmarks.
LayoutRebuilderPool* LayoutRebuilder_Pool();
// Tests only: the hash a job takes from its root (null: the root's own).
void LayoutRebuilder_SetRootHashForTests(int32_t (*hash)(RectTransform_o* root));
} // namespace DorodEngine::UI
