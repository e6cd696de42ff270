// The layout rebuilder and layout utility over recording elements, groups
// and self controllers: the four passes in order over a tree, the climb to
// the layout root and where it stops, one job per root (also for roots whose
// hashes are equal), the calculation walk's descent, the immediate rebuild
// and the reapply-driven-properties event; and the choice of a size by
// priority.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Layout/ILayoutElement.h"
#include "Managed/UI/Layout/ILayoutGroup.h"
#include "Managed/UI/Layout/ILayoutSelfController.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/Layout/LayoutUtility.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace layouttest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// The call log the recorder classes share. Tests compare it whole, so the order of entries counts
// as much as their presence. The fixture empties it before and after each test, and a test that
// flushes the queue midway may empty it again.
std::vector<std::string> g_Calls;

// An entry is the object's name, a dot and the step, such as "B.FitH". The component's class does
// not show, so the objects of one test need distinct names, and two components on one object can
// be told apart only by their steps.
void Record(MonoBehaviour_o* self, const char* what)
{
    g_Calls.push_back(managedtesting::Utf8(self->get_gameObject()->get_name()) + "." + what);
}

// The members both element recorders share. The sizes start at -1, which the layout utility reads
// as not set, so a recorder fresh from Add changes no measured size until a test fills its fields.
#define LAYOUT_ELEMENT_MEMBERS                                                                  \
    FIELD(Public, float, m_Min, -1.0f), FIELD(Public, float, m_Preferred, -1.0f),               \
        FIELD(Public, float, m_Flexible, -1.0f), FIELD(Public, int32_t, m_Priority, 1),        \
        METHOD(Public, void, CalculateLayoutInputHorizontal, ()),                               \
        METHOD(Public, void, CalculateLayoutInputVertical, ()),                                 \
        METHOD(Public | SpecialName, float, get_minWidth, ()),                                  \
        METHOD(Public | SpecialName, float, get_preferredWidth, ()),                            \
        METHOD(Public | SpecialName, float, get_flexibleWidth, ()),                             \
        METHOD(Public | SpecialName, float, get_minHeight, ()),                                 \
        METHOD(Public | SpecialName, float, get_preferredHeight, ()),                           \
        METHOD(Public | SpecialName, float, get_flexibleHeight, ()),                            \
        METHOD(Public | SpecialName, int32_t, get_layoutPriority, ())

// An element without any controller interface: it logs the two calculations but has no control
// step, and it does not make its rect a layout root.
VO_MANAGED_CLASS(LayoutElementRecorder, MonoBehaviour_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    INTERFACES(ILayoutElement_o), LAYOUT_ELEMENT_MEMBERS);
VO_DEFINE_TYPE(layouttest::LayoutElementRecorder_o);

// Both an element and a group, so it takes part in all four passes and, while enabled, lets the
// climb to the layout root pass through its rect.
VO_MANAGED_CLASS(LayoutGroupRecorder, MonoBehaviour_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    INTERFACES(ILayoutElement_o, ILayoutController_o, ILayoutGroup_o), LAYOUT_ELEMENT_MEMBERS,
    METHOD(Public, void, SetLayoutHorizontal, ()),
    METHOD(Public, void, SetLayoutVertical, ()));
VO_DEFINE_TYPE(layouttest::LayoutGroupRecorder_o);

// A controller of its own rect that is no element, so it adds nothing to the calculation passes.
// It logs FitH and FitV rather than SetH and SetV, which shows its turn beside a group on the same
// object.
VO_MANAGED_CLASS(SelfFitterRecorder, MonoBehaviour_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    INTERFACES(ILayoutController_o, ILayoutSelfController_o),
    METHOD(Public, void, SetLayoutHorizontal, ()),
    METHOD(Public, void, SetLayoutVertical, ()));
VO_DEFINE_TYPE(layouttest::SelfFitterRecorder_o);

// Width and height getters read the same field: with m_Min at 50, both get_minWidth and
// get_minHeight answer 50. A value test can therefore expect one number on both axes, but cannot
// tell from it which axis was asked.
#define LAYOUT_ELEMENT_BODIES(Class)                                                             \
    void Class::CalculateLayoutInputHorizontal() { Record(this, "CalcH"); }                     \
    void Class::CalculateLayoutInputVertical() { Record(this, "CalcV"); }                       \
    float Class::get_minWidth() { return m_Min; }                                                \
    float Class::get_preferredWidth() { return m_Preferred; }                                    \
    float Class::get_flexibleWidth() { return m_Flexible; }                                      \
    float Class::get_minHeight() { return m_Min; }                                               \
    float Class::get_preferredHeight() { return m_Preferred; }                                   \
    float Class::get_flexibleHeight() { return m_Flexible; }                                     \
    int32_t Class::get_layoutPriority() { return m_Priority; }
LAYOUT_ELEMENT_BODIES(LayoutElementRecorder_o)
LAYOUT_ELEMENT_BODIES(LayoutGroupRecorder_o)
void LayoutGroupRecorder_o::SetLayoutHorizontal()
{
    Record(this, "SetH");
}
void LayoutGroupRecorder_o::SetLayoutVertical()
{
    Record(this, "SetV");
}
void SelfFitterRecorder_o::SetLayoutHorizontal()
{
    Record(this, "FitH");
}
void SelfFitterRecorder_o::SetLayoutVertical()
{
    Record(this, "FitV");
}

// Gives all roots one hash, so lookups among jobs collide and only the comparison of roots can
// keep the jobs apart.
int32_t SameHash(RectTransform_o*)
{
    return 7;
}

using Calls = std::vector<std::string>;

class LayoutRebuilderTest : public uitest::UITest
{
protected:
    // The flush runs off jobs queued before the test, and the log is emptied after it, so that
    // their calls do not count as the test's own.
    void SetUp() override
    {
        uitest::UITest::SetUp();
        CanvasUpdateRegistry_o::get_instance();
        Canvas_o::SendWillRenderCanvases();
        g_Calls.clear();
    }
    // The hash override outlives the fixture object, so it is taken back here or it would reach
    // later tests. Jobs a test left queued, as the reapply test does, run before the base
    // fixture's own teardown and return to the pool.
    void TearDown() override
    {
        LayoutRebuilder_SetRootHashForTests(nullptr);
        Canvas_o::SendWillRenderCanvases();
        g_Calls.clear();
        uitest::UITest::TearDown();
    }

    // The parent is given as a rect but handed on as its game object; without a parent the new
    // object gets none, and the climb has nowhere further to go.
    RectTransform_o* Rect(const char* name, RectTransform_o* parent = nullptr)
    {
        return Add<RectTransform_o>(MakeObject(name, parent != nullptr ? parent->get_gameObject() : nullptr));
    }
    template <class T> T* On(RectTransform_o* rect) { return Add<T>(rect->get_gameObject()); }

    // The roots of the queued layout jobs, in queue order.
    static std::vector<RectTransform_o*> QueuedRoots()
    {
        // Only reads the queue, so a test can look and then still flush. Entries of another class
        // than the rebuilder are passed over.
        std::vector<RectTransform_o*> roots;
        CanvasElementSet* queue = CanvasUpdateRegistry_o::get_instance()->layoutQueue();
        for (int32_t i = 0; i < queue->Count(); ++i)
            if (auto* job = vo::As<LayoutRebuilder_o>(queue->Get(i)))
                roots.push_back(job->root());
        return roots;
    }
};

TEST_F(LayoutRebuilderTest, WidthsAreSettledOverTheWholeTreeBeforeAnyHeight)
{
    RectTransform_o* root = Rect("Root");
    On<LayoutGroupRecorder_o>(root);
    RectTransform_o* a = Rect("A", root);
    On<LayoutElementRecorder_o>(a);
    RectTransform_o* b = Rect("B", root);
    On<LayoutGroupRecorder_o>(b);
    // The fitter is added after the group, yet FitH is expected before SetH: the order comes from
    // the control pass, not from the order of the components.
    On<SelfFitterRecorder_o>(b);
    RectTransform_o* leaf = Rect("Leaf", b);
    On<LayoutElementRecorder_o>(leaf);

    // The climb goes from Leaf through B to Root, both of which have enabled groups, so marking
    // the deepest rect queues the top one.
    LayoutRebuilder_o::MarkLayoutForRebuild(leaf);
    ASSERT_EQ(std::vector<RectTransform_o*>{root}, QueuedRoots());
    Canvas_o::SendWillRenderCanvases();
    // Calculations bottom-up; controls top-down with the self controller
    // first; A has no controller, Leaf neither.
    EXPECT_EQ((Calls{"A.CalcH", "Leaf.CalcH", "B.CalcH", "Root.CalcH", "Root.SetH", "B.FitH", "B.SetH", "A.CalcV",
                     "Leaf.CalcV", "B.CalcV", "Root.CalcV", "Root.SetV", "B.FitV", "B.SetV"}),
              g_Calls);
    EXPECT_TRUE(QueuedRoots().empty());

    // The immediate rebuild starts at the rect it is given and does not climb: B is inside Root's
    // group, yet neither Root nor A shows up in the log.
    g_Calls.clear();
    LayoutRebuilder_o::ForceRebuildLayoutImmediate(b);
    EXPECT_EQ((Calls{"Leaf.CalcH", "B.CalcH", "B.FitH", "B.SetH", "Leaf.CalcV", "B.CalcV", "B.FitV", "B.SetV"}),
              g_Calls);
}

TEST_F(LayoutRebuilderTest, TheRootIsTheHighestOfAnUnbrokenChainOfEnabledGroups)
{
    // outer > middle > inner > child, each with an enabled group but child.
    RectTransform_o* top = Rect("Top");
    // The disabled group breaks the chain, so the climb has to stop at Outer although Top has a
    // group component.
    On<LayoutGroupRecorder_o>(top)->set_enabled(false);
    RectTransform_o* outer = Rect("Outer", top);
    On<LayoutGroupRecorder_o>(outer);
    RectTransform_o* middle = Rect("Middle", outer);
    On<LayoutGroupRecorder_o>(middle);
    RectTransform_o* inner = Rect("Inner", middle);
    On<LayoutGroupRecorder_o>(inner);
    RectTransform_o* child = Rect("Child", inner);
    On<LayoutElementRecorder_o>(child);
    LayoutRebuilder_o::MarkLayoutForRebuild(child);
    EXPECT_EQ(std::vector<RectTransform_o*>{outer}, QueuedRoots());
    // Runs Outer's job so that the queue is empty for the second half, where an empty queue is
    // itself the expected result.
    Canvas_o::SendWillRenderCanvases();

    // Under a disabled group, a rect without a controller of its own queues
    // nothing; one with a controller queues itself.
    RectTransform_o* loose = Rect("Loose", top);
    LayoutRebuilder_o::MarkLayoutForRebuild(loose);
    EXPECT_TRUE(QueuedRoots().empty());
    On<SelfFitterRecorder_o>(loose);
    LayoutRebuilder_o::MarkLayoutForRebuild(loose);
    EXPECT_EQ(std::vector<RectTransform_o*>{loose}, QueuedRoots());
    // A null rect is accepted; the check is just that the call returns. Loose's job stays queued
    // for TearDown.
    LayoutRebuilder_o::MarkLayoutForRebuild(nullptr);
}

TEST_F(LayoutRebuilderTest, OneJobPerRootAndARefusedJobGoesStraightBack)
{
    RectTransform_o* root = Rect("Root");
    On<LayoutGroupRecorder_o>(root);
    RectTransform_o* a = Rect("A", root);
    RectTransform_o* b = Rect("B", root);
    LayoutRebuilderPool* pool = LayoutRebuilder_Pool();
    // What making the rects queued (the engine re-drives new rects) goes first.
    Canvas_o::SendWillRenderCanvases();
    g_Calls.clear();
    // The pool is shared by the whole process, so the count of jobs in use is compared with this
    // starting value and not with zero.
    const int32_t idle = pool->countActive();
    LayoutRebuilder_o::MarkLayoutForRebuild(a);
    EXPECT_EQ(idle + 1, pool->countActive());
    // B climbs to the same root as A. The second job equals the queued one and is refused, so the
    // count stays at idle + 1 instead of reaching idle + 2.
    LayoutRebuilder_o::MarkLayoutForRebuild(b);
    EXPECT_EQ(std::vector<RectTransform_o*>{root}, QueuedRoots());
    EXPECT_EQ(idle + 1, pool->countActive()) << "the refused job went back at once";
    Canvas_o::SendWillRenderCanvases();
    EXPECT_EQ(idle, pool->countActive()) << "the job went back after its pass";
    EXPECT_EQ(1, std::count(g_Calls.begin(), g_Calls.end(), std::string("Root.SetH")));
}

TEST_F(LayoutRebuilderTest, RootsWithEqualHashesAreStillBothRebuilt)
{
    // Set before any marking, because a job takes its root's hash once and keeps it.
    LayoutRebuilder_SetRootHashForTests(&SameHash);
    RectTransform_o* first = Rect("First");
    On<LayoutGroupRecorder_o>(first);
    RectTransform_o* second = Rect("Second");
    On<LayoutGroupRecorder_o>(second);
    LayoutRebuilder_o::MarkLayoutForRebuild(first);
    LayoutRebuilder_o::MarkLayoutForRebuild(second);
    // The third mark must still be recognised as a repeat of the first among equal hashes: two
    // jobs remain, not three, and each root is set once.
    LayoutRebuilder_o::MarkLayoutForRebuild(first);
    EXPECT_EQ(2u, QueuedRoots().size());
    Canvas_o::SendWillRenderCanvases();
    EXPECT_EQ(1, std::count(g_Calls.begin(), g_Calls.end(), std::string("First.SetV")));
    EXPECT_EQ(1, std::count(g_Calls.begin(), g_Calls.end(), std::string("Second.SetV")));
}

TEST_F(LayoutRebuilderTest, TheCalculationDescendsBelowAnyGroupButNotBelowOnlyDisabledElements)
{
    RectTransform_o* root = Rect("Root");
    On<LayoutGroupRecorder_o>(root);
    // This rect holds just a disabled element, so the calculation stops here and Hidden, though
    // enabled, is not logged.
    RectTransform_o* disabledElement = Rect("DisabledElement", root);
    On<LayoutElementRecorder_o>(disabledElement)->set_enabled(false);
    On<LayoutElementRecorder_o>(Rect("Hidden", disabledElement));
    // A group lets the walk go down even when disabled: Seen is calculated, while the disabled
    // group itself logs neither a calculation nor a control step.
    RectTransform_o* disabledGroup = Rect("DisabledGroup", root);
    On<LayoutGroupRecorder_o>(disabledGroup)->set_enabled(false);
    On<LayoutElementRecorder_o>(Rect("Seen", disabledGroup));
    LayoutRebuilder_o::ForceRebuildLayoutImmediate(root);
    EXPECT_EQ((Calls{"Seen.CalcH", "Root.CalcH", "Root.SetH", "Seen.CalcV", "Root.CalcV", "Root.SetV"}), g_Calls);
}

TEST_F(LayoutRebuilderTest, AReapplyOfDrivenPropertiesMarksTheLayout)
{
    RectTransform_o* root = Rect("Root");
    On<LayoutGroupRecorder_o>(root);
    // The first use of the pool also subscribes to the reapply event. Without this call the test,
    // run alone, could send the event with nobody listening.
    LayoutRebuilder_Pool();
    RectTransform_o::SendReapplyDrivenProperties(Rect("Child", root));
    EXPECT_EQ(std::vector<RectTransform_o*>{root}, QueuedRoots());
}

TEST_F(LayoutRebuilderTest, TheHighestPriorityThatSetsASizeWinsAndTheLargestAmongEquals)
{
    // The enabled flag defaults to true, so a case names it only for an element that is to be
    // disabled.
    struct Element
    {
        int32_t priority;
        float value;
        bool enabled = true;
    };
    struct Case
    {
        const char* what;
        std::vector<Element> elements;
        float expected;
    };
    // In the first case 50 is taken at priority 1, 80 replaces it as the larger of equals, then 10
    // replaces 80 because priority 2 outranks 1.
    const Case cases[] = {
        {"a higher priority wins even with a smaller value", {{1, 50}, {1, 80}, {2, 10}}, 10.0f},
        {"an unset value takes no part", {{1, 50}, {1, 80}, {2, -1}}, 80.0f},
        {"a disabled element takes no part", {{1, 50}, {3, 90, false}}, 50.0f},
        {"zero is a size", {{1, 0}}, 0.0f},
        {"nothing set keeps the default", {{1, -1}}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new rect for each case, as elements left from the one before would join the next
        // measurement.
        RectTransform_o* rect = Rect("Measured");
        for (const Element& e : c.elements)
        {
            auto* element = On<LayoutElementRecorder_o>(rect);
            element->m_Priority = e.priority;
            element->m_Min = e.value;
            element->set_enabled(e.enabled);
        }
        EXPECT_EQ(c.expected, LayoutUtility_o::GetMinWidth(rect));
        // Axis 1 asks for the height, which the recorder answers from the same m_Min.
        EXPECT_EQ(c.expected, LayoutUtility_o::GetMinSize(rect, 1));
    }
    RectTransform_o* rect = Rect("Preferred");
    auto* element = On<LayoutElementRecorder_o>(rect);
    element->m_Min = 100.0f;
    element->m_Preferred = 60.0f;
    element->m_Flexible = 2.0f;
    // The preferred 60 is below the minimum 100, so the minimum is the answer on both axes.
    EXPECT_EQ(100.0f, LayoutUtility_o::GetPreferredWidth(rect));
    EXPECT_EQ(100.0f, LayoutUtility_o::GetPreferredSize(rect, 1));
    EXPECT_EQ(2.0f, LayoutUtility_o::GetFlexibleSize(rect, 0));
    EXPECT_EQ(0.0f, LayoutUtility_o::GetMinWidth(nullptr));
}
} // namespace layouttest
