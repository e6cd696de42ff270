// The UI behaviour base: the engine's messages reach a subclass's overrides
// by name, the thirteen slots keep their order, and IsActive / IsDestroyed
// follow the component.
#include "Managed/UI/EventSystem/BaseRaycaster.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Testing/UITestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DorodEngine;
using namespace DorodEngine::UI;

namespace uibehaviourtest
{
// Shared by all MessageLog instances, in call order. The tests compare the whole list, so they
// clear it between steps.
std::vector<std::string> g_Messages;

// The one list of handler names, expanded once into method declarations and once into bodies, so
// the two cannot drift apart. IsActive is written by hand because it returns a value.
#define DOROD_UIBEHAVIOUR_TEST_MESSAGES(X)                                                                        \
    X(Awake) X(OnEnable) X(Start) X(OnDisable) X(OnDestroy) X(OnRectTransformDimensionsChange)                    \
    X(OnBeforeTransformParentChanged) X(OnTransformParentChanged) X(OnDidApplyAnimationProperties)               \
    X(OnCanvasGroupChanged) X(OnCanvasHierarchyChanged)

// Overrides every message handler and logs it.
#define DOROD_UIBEHAVIOUR_TEST_ROW(Name) METHOD(Protected | Virtual, void, Name, ()),
VO_MANAGED_CLASS(MessageLog, UIBehaviour_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    DOROD_UIBEHAVIOUR_TEST_MESSAGES(DOROD_UIBEHAVIOUR_TEST_ROW)
    METHOD(Public | Virtual, bool, IsActive, ()));
#undef DOROD_UIBEHAVIOUR_TEST_ROW
VO_DEFINE_TYPE(uibehaviourtest::MessageLog_o);
// X(Awake) becomes a MessageLog_o::Awake that appends the text "Awake".
#define DOROD_UIBEHAVIOUR_TEST_BODY(Name) \
    void MessageLog_o::Name() { g_Messages.push_back(#Name); }
DOROD_UIBEHAVIOUR_TEST_MESSAGES(DOROD_UIBEHAVIOUR_TEST_BODY)
#undef DOROD_UIBEHAVIOUR_TEST_BODY
// An override that UI code reaches through the slot.
bool MessageLog_o::IsActive()
{
    g_Messages.push_back("IsActive");
    // Logging leaves the answer unchanged, because the base still decides it.
    return UIBehaviour_o::IsActive();
}

// Overrides nothing: the base's empty handlers answer.
VO_MANAGED_CLASS(Plain, UIBehaviour_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic);
VO_DEFINE_TYPE(uibehaviourtest::Plain_o);
} // namespace uibehaviourtest

using uibehaviourtest::g_Messages;

class UIBehaviourTest : public uitest::UITest
{
protected:
    void SetUp() override
    {
        uitest::UITest::SetUp();
        // Cleared for each test, since the list is global and would otherwise carry entries over
        // from the test before.
        g_Messages.clear();
    }
};

TEST_F(UIBehaviourTest, TheEnginesMessagesReachTheOverridesByName)
{
    GameObject_o* parent = MakeObject("Parent");
    GameObject_o* go = MakeObject("Child");
    auto* log = Add<uibehaviourtest::MessageLog_o>(go);
    ASSERT_NE(nullptr, log);
    // Both arrive while the component is being added; Start is absent until a frame has run.
    EXPECT_EQ((std::vector<std::string>{"Awake", "OnEnable"}), g_Messages);
    g_Messages.clear();
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Start"}), g_Messages);
    g_Messages.clear();
    go->get_transform()->SetParent(parent->get_transform(), false);
    // The exact comparison also shows that reparenting sends neither OnEnable nor OnDisable again.
    EXPECT_EQ((std::vector<std::string>{"OnBeforeTransformParentChanged", "OnTransformParentChanged"}), g_Messages);
    g_Messages.clear();
    // The messages the canvas module, rectangle transforms and animation
    // send are sent by name as well.
    for (const char* name : {"OnRectTransformDimensionsChange", "OnDidApplyAnimationProperties",
                             "OnCanvasGroupChanged", "OnCanvasHierarchyChanged"})
        go->SendMessage(vo::StringNew(name));
    EXPECT_EQ((std::vector<std::string>{"OnRectTransformDimensionsChange", "OnDidApplyAnimationProperties",
                                        "OnCanvasGroupChanged", "OnCanvasHierarchyChanged"}),
              g_Messages);
    g_Messages.clear();
    // Disabling first sends OnDisable, so the destruction that follows adds only OnDestroy and the
    // list holds two entries, not three.
    log->set_enabled(false);
    DorodEngine::Object_o::DestroyImmediate(go);
    EXPECT_EQ((std::vector<std::string>{"OnDisable", "OnDestroy"}), g_Messages);
}

TEST_F(UIBehaviourTest, TheThirteenSlotsComeInTheirOrderAndASubclassOverridesThem)
{
    const char* const order[] = {"Awake",
                                 "OnEnable",
                                 "Start",
                                 "OnDisable",
                                 "OnDestroy",
                                 "IsActive",
                                 "OnRectTransformDimensionsChange",
                                 "OnBeforeTransformParentChanged",
                                 "OnTransformParentChanged",
                                 "OnDidApplyAnimationProperties",
                                 "OnCanvasGroupChanged",
                                 "OnCanvasHierarchyChanged",
                                 "IsDestroyed"};
    // They follow the behaviour base's own slots.
    int32_t previous = static_cast<int32_t>(DorodEngine::MonoBehaviour_o::vo_Class()->vtableCount) - 1;
    for (const char* name : order)
    {
        const vo::MethodInfo* base = vo::ClassGetMethod(UIBehaviour_o::vo_Class(), name, 0);
        ASSERT_NE(nullptr, base) << name;
        // With 20 inherited slots, for example, previous would start at 19, Awake would have to
        // take slot 20, and IsDestroyed, the thirteenth, slot 32.
        EXPECT_EQ(previous + 1, base->slot) << name;
        previous = base->slot;
        // MessageLog leaves IsDestroyed alone, so there is no override to compare. For the other
        // names an equal slot proves that the subclass replaces the base method instead of opening
        // a new slot.
        if (std::string(name) != "IsDestroyed")
        {
            const vo::MethodInfo* derived = vo::ClassGetMethod(uibehaviourtest::MessageLog_o::vo_Class(), name, 0);
            ASSERT_NE(nullptr, derived) << name;
            EXPECT_EQ(base->slot, derived->slot) << name;
        }
    }
    // A raycaster's five follow them.
    for (const char* name :
         {"Raycast", "get_eventCamera", "get_priority", "get_sortOrderPriority", "get_renderOrderPriority"})
    {
        // The last argument is the parameter count: Raycast takes two, the four getters none.
        // previous still holds the slot of IsDestroyed, so this loop continues the same run of
        // numbers.
        const vo::MethodInfo* method =
            vo::ClassGetMethod(BaseRaycaster_o::vo_Class(), name, std::string(name) == "Raycast" ? 2 : 0);
        ASSERT_NE(nullptr, method) << name;
        EXPECT_EQ(previous + 1, method->slot) << name;
        previous = method->slot;
    }
}

TEST_F(UIBehaviourTest, IsActiveAndIsDestroyedFollowTheComponent)
{
    GameObject_o* go = MakeObject("A");
    auto* log = Add<uibehaviourtest::MessageLog_o>(go);
    auto* plain = Add<uibehaviourtest::Plain_o>(go);
    ASSERT_NE(nullptr, plain);
    // Adding the component has already logged its start-up messages, which would spoil the
    // comparison below.
    g_Messages.clear();
    EXPECT_TRUE(UIBehaviour_IsActive(log));
    // The call went through a base pointer, so this entry proves that it reached the override.
    EXPECT_EQ((std::vector<std::string>{"IsActive"}), g_Messages);
    EXPECT_TRUE(UIBehaviour_IsActive(plain));
    plain->set_enabled(false);
    EXPECT_FALSE(UIBehaviour_IsActive(plain));
    // Enabled again so that the next false can come only from the inactive object, not from the
    // component's own switch.
    plain->set_enabled(true);
    go->SetActive(false);
    EXPECT_FALSE(UIBehaviour_IsActive(plain));
    // Being inactive does not count as being destroyed.
    EXPECT_FALSE(UIBehaviour_IsDestroyed(plain));
    // Destroys one component, not its object, so log on the same object must still report that it
    // is alive. The managed side of plain stays callable afterwards, which the next check relies
    // on.
    DorodEngine::Object_o::DestroyImmediate(plain);
    EXPECT_TRUE(UIBehaviour_IsDestroyed(plain));
    EXPECT_FALSE(UIBehaviour_IsDestroyed(log));
}
#undef DOROD_UIBEHAVIOUR_TEST_MESSAGES
