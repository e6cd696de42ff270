// The pooled tasks and the panel hider: a spawn task's one spawn and close,
// again when taken from its pool a second time, none without a prefab; the
// value popup's show, confirm and close; the hider's delayed hide and its
// cancel.
#include "Managed/Game/Entity/PooledTasks.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Menus/PopupArgs.h"
#include "Managed/UI/Controls/Selectable.h"

#include <gtest/gtest.h>

#include <vector>

namespace pooledtasktest
{
// One received Setup call, kept as plain values so a test can check what the spawned object was
// told.
struct Setup
{
    int32_t index;
    DorodEngine::Vector3_v position;
};
// Globals, because the tests hold no reference to the objects the pool spawns; they outlive a
// test, so the fixture clears them.
std::vector<Setup> g_Setups;
int32_t g_Continued = 0;

VO_MANAGED_CLASS(PlacedThing, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::ISpawnSetup_o),
    METHOD(Public | Virtual | Final, void, Setup, (int32_t index, DorodEngine::Vector3_v position)));
void PlacedThing_o::Setup(int32_t index, DorodEngine::Vector3_v position)
{
    g_Setups.push_back({index, position});
}

// Opens each task the pool hands out, as a sequence would.
VO_MANAGED_CLASS(TaskOpener, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    METHOD(Public, void, OpenTask, (DorodEngine::GameObject_o * task)),
    METHOD(Public, void, Continued, (SpaceShooter::UiPopup_o * popup)));
// Runs as the pool's set-up callback. The index 4 and z of 3 are the values the spawn test looks
// for: 4 must arrive on the task, the position on the object it spawns.
void TaskOpener_o::OpenTask(DorodEngine::GameObject_o* task)
{
    SpaceShooter::PopupArgs_o* args = vo::New<SpaceShooter::PopupArgs_o>();
    args->x = 1.0f;
    args->y = 2.0f;
    args->z = 3.0f;
    DorodEngine::GameObject_GetComponentOf<SpaceShooter::UiPopup_o>(task)->Open(4, args);
}
void TaskOpener_o::Continued(SpaceShooter::UiPopup_o*)
{
    ++g_Continued;
}
} // namespace pooledtasktest
VO_DEFINE_TYPE(pooledtasktest::PlacedThing_o);
VO_DEFINE_TYPE(pooledtasktest::TaskOpener_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class PooledTasksTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        LevelsTest::SetUp();
        pooledtasktest::g_Setups.clear();
        pooledtasktest::g_Continued = 0;
        m_Opener = vo::New<pooledtasktest::TaskOpener_o>();
        Keep(m_Opener);
    }
    GameObject_o* SpawnOpened(GameObject_o* taskPrefab)
    {
        // The method is looked up by its name and parameter count, so the string must stay in step
        // with the METHOD entry of the opener.
        return m_Pool->SpawnWithSetup(
            taskPrefab,
            TaskCallback_o::New(m_Opener, vo::ClassGetMethod(pooledtasktest::TaskOpener_o::vo_Class(), "OpenTask", 1)));
    }
    pooledtasktest::TaskOpener_o* m_Opener = nullptr;
};

// Follows one pooled task through two lives, then a task that has no prefab.
TEST_F(PooledTasksTest, SpawnTaskSpawnsOnceAndClosesEveryTimeItIsTaken)
{
    GameObject_o* thing = MakeObject("Thing", nullptr, false);
    Add<pooledtasktest::PlacedThing_o>(thing);
    GameObject_o* taskPrefab = MakeObject("Task", nullptr, false);
    SpawnTask_o* prefabTask = Add<SpawnTask_o>(taskPrefab);
    prefabTask->prefab = thing;
    // A delay far longer than the test runs: the spawn is still expected on the first 0.05 s
    // frame, which shows that opening with a position record ignores the prefab's own delay.
    prefabTask->delay = 5.0f;
    // The second life reuses the first one's task, so it fails if the spawn count or the state
    // machine is left over from the first.
    for (int life = 0; life < 2; ++life)
    {
        pooledtasktest::g_Setups.clear();
        GameObject_o* task = SpawnOpened(taskPrefab);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(DorodEngine::GameObject_GetComponentOf<SpawnTask_o>(task)->index, 4);
        Frame(0.05f);
        ASSERT_EQ(pooledtasktest::g_Setups.size(), 1u) << "life " << life << ": spawned on its first frame";
        // This is the spawned object's index, counted from 0 in each life, and not the task's own
        // index of 4.
        EXPECT_EQ(pooledtasktest::g_Setups[0].index, 0);
        EXPECT_FLOAT_EQ(pooledtasktest::g_Setups[0].position.z, 3.0f);
        EXPECT_TRUE(task->get_activeSelf());
        // The next frame enters its closing state, whose first frame closes.
        Frames(2, 0.05f);
        EXPECT_FALSE(task->get_activeSelf()) << "closed back into its pool";
        EXPECT_EQ(pooledtasktest::g_Setups.size(), 1u);
    }
    EXPECT_EQ(m_Pool->GetTotalCount(taskPrefab), 1) << "the same task both times";

    // Without a prefab it waits until stopped.
    prefabTask->prefab = nullptr;
    // Made directly and not taken from the pool, and never opened, so nothing but Stop can end its
    // wait.
    GameObject_o* idle = MakeObject("Idle");
    SpawnTask_o* waiting = Add<SpawnTask_o>(idle);
    Frames(5, 0.05f);
    EXPECT_TRUE(idle->get_activeSelf());
    waiting->Stop();
    Frames(2, 0.05f);
    // Closing may destroy an object that no pool owns, or only deactivate it; both pass. The
    // liveness test comes first so that a destroyed object is not asked for its state.
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(idle) && idle->get_activeSelf());
}

TEST_F(PooledTasksTest, ValuePopupClosesOnlyOnceShownAndConfirmed)
{
    // Kept inactive so that begin does not run yet, which lets the test confirm and try to close
    // before the popup has been shown.
    GameObject_o* go = MakeObject("Value", nullptr, false);
    ValuePopup_o* popup = Add<ValuePopup_o>(go);
    popup->continued = UiPopupClosed_o::New(
        m_Opener, vo::ClassGetMethod(pooledtasktest::TaskOpener_o::vo_Class(), "Continued", 1));
    popup->Open(0, [] {
        PopupArgs_o* args = vo::New<PopupArgs_o>();
        args->x = 7.0f;
        return args;
    }());
    EXPECT_FLOAT_EQ(popup->value, 7.0f);
    // A confirm ahead of the show must not count: the close below does nothing, and the show later
    // clears the flag.
    popup->Confirm();
    popup->CloseWhenConfirmed();
    EXPECT_FALSE(popup->shown) << "not shown yet: nothing";
    go->SetActive(true);
    Frame(0.05f);
    EXPECT_TRUE(popup->shown) << "its begin shows it";
    EXPECT_EQ(pooledtasktest::g_Continued, 1);
    // Were the early confirm still set, one of these frames would close the popup.
    Frames(3, 0.05f);
    EXPECT_TRUE(go->get_activeSelf()) << "the show cleared the early confirm";
    popup->Confirm();
    Frame(0.05f);
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(go) && go->get_activeSelf());
}

// Times the hiding with 0.1 s frames against the default delay of 0.52 s: five frames make 0.5 s,
// too little, and the sixth makes 0.6 s.
TEST_F(PooledTasksTest, PanelHiderHidesAfterItsDelayUnlessShownAgain)
{
    GameObject_o* panel = MakeObject("Panel");
    GameObject_o* child = MakeObject("Child", panel);
    auto* control = Add<DorodEngine::UI::Selectable_o>(child);
    ASSERT_NE(control, nullptr);
    PanelHider_o* hider = Add<PanelHider_o>(panel);
    EXPECT_FLOAT_EQ(hider->hideDelay, 0.52f);
    hider->Dismiss();
    EXPECT_FALSE(control->get_interactable()) << "at once";
    Frames(5, 0.1f);
    EXPECT_TRUE(child->get_activeSelf()) << "0.5 s: still shown";
    Frame(0.1f);
    EXPECT_FALSE(child->get_activeSelf()) << "hidden after 0.52 s";

    hider->Show();
    EXPECT_TRUE(child->get_activeSelf());
    EXPECT_TRUE(control->get_interactable());
    hider->Dismiss();
    // The hiding is 0.3 s under way when Show comes. The five frames after it bring the total to
    // 0.8 s, past the delay, so a hiding that was only put off by those 0.3 s or not cancelled
    // would be seen.
    Frames(3, 0.1f);
    hider->Show();
    Frames(5, 0.1f);
    EXPECT_TRUE(child->get_activeSelf()) << "the show cancelled the hiding";
    hider->hideDelay = 0.0f;
    // No frame runs between this call and the check, so the hiding has to happen inside Dismiss
    // itself.
    hider->Dismiss();
    EXPECT_FALSE(child->get_activeSelf()) << "no delay: at once";
}
} // namespace
