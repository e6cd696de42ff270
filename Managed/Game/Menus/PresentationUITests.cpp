// The presentation behaviours over the UI's components: the canvas group
// hider and the stage number label's text.
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Menus/CanvasGroupHider.h"
#include "Managed/Game/Menus/StageNumberLabel.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using votesting::Utf8;

class PresentationUITest : public gametest::GameTest
{
protected:
    void TearDown() override
    {
        Singleton<GameDirector_o>::ResetForTests();
        GameTest::TearDown();
    }
};

// Without a canvas group (the native groups are not in this program) the
// hider shows that a group staying visible is never touched, and that one
// to hide is.
TEST_F(PresentationUITest, CanvasGroupHiderTouchesTheGroupOnlyOnAChange)
{
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    GameObject_o* go = MakeObject("Group", nullptr, false);
    auto* hider = Add<CanvasGroupHider_o>(go);
    go->SetActive(true);
    EXPECT_NO_THROW(hider->Apply());
    EXPECT_NO_THROW(hider->SetHidden(false));
    director->groupsHidden = true;
    EXPECT_ANY_THROW(hider->Apply());
    // Hidden already (the state changes before the group is written): no
    // second write.
    hider->alwaysHidden = true;
    EXPECT_NO_THROW(hider->Apply());
}

TEST_F(PresentationUITest, StageNumberLabelFollowsTheStageWhileEnabled)
{
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    director->levelController = Add<LevelController_o>(MakeObject("Level Controller"));
    LevelController_o* controller = director->get_LevelController();
    StageRecord_o* record = controller->get_Stage();
    record->number = 3;
    GameObject_o* go = MakeObject("Stage", nullptr, false);
    auto* text = Add<DorodEngine::UI::Text_o>(go);
    ASSERT_NE(text, nullptr);
    Add<StageNumberLabel_o>(go);
    go->SetActive(true);
    EXPECT_EQ(Utf8(text->get_text()), "3");
    record->SetNumber(4);
    EXPECT_EQ(Utf8(text->get_text()), "4");
    go->SetActive(false);
    record->SetNumber(5);
    EXPECT_EQ(Utf8(text->get_text()), "4");
    EXPECT_EQ(record->changed, nullptr);
}
} // namespace
