/*
 * Draws a developer menu as a grid of immediate-mode buttons and carries out what is clicked.
 * OnGUI runs a state machine whose action is one of the Draw page methods; the page draws its
 * buttons again on every pass and calls a command in the pass where a button reports its click.
 * Open picks the first page by whether the game is in play, pausing it if so, and Close resumes
 * play and clears the page. Commands look up the director, registry, HUD or configuration afresh
 * instead of caching them. The prefab kept by ChooseLevel is what ChooseItem later copies.
 */
#include "Managed/Game/Hud/DeveloperPanel.h"

#include "Managed/DorodEngine/IMGUIModule/GUI.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Hud/CounterPanel.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Levels/TimeScaler.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

namespace
{
constexpr float kCellLeft = 20.0f;
constexpr float kCellStepX = 140.0f;
constexpr float kCellBottom = 80.0f;
constexpr float kCellStepY = 80.0f;
constexpr float kCellWidth = 120.0f;
constexpr float kCellHeight = 60.0f;
constexpr float kFastSpeed = 5.0f;
constexpr int32_t kPanelCounterScreen = 3;
// A third of the weapon system's top step count (20), plus one.
constexpr int32_t kWeaponSteps = 20;
// Integer division: 20 / 3 gives 6, plus one makes 7 steps.
constexpr int32_t kUpgradeSteps = kWeaponSteps / 3 + 1;
constexpr int32_t kChargeBonus = 1;
constexpr int32_t kPlayerSlots = 2;

GameDirector_o* PanelDirector()
{
    return Singleton<GameDirector_o>::get_Instance(); // null once the game quits
}

// Passes a missing director on as null, so callers need to test only the scaler.
TimeScaler_o* PanelTimeScaler()
{
    GameDirector_o* director = PanelDirector();
    return director != nullptr ? director->get_TimeScaler() : nullptr;
}
} // namespace

// A missing configuration counts as the switch being off, so the panel hides in that case too.
void DeveloperPanel_o::Awake()
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    if (!Object_o::op_Implicit(config) || !config->developerPanel)
        get_gameObject()->SetActive(false);
}

// Immediate-mode controls work only inside the GUI pass, so the page machine is stepped here and
// not in an Update.
void DeveloperPanel_o::OnGUI()
{
    pages.Update();
}

void DeveloperPanel_o::Toggle()
{
    Singleton<GameAudio_o>::get_Instance()->PlayPresetSound2();
    if (isOpen)
        Close();
    else
        Open();
}

// The page is chosen once, at opening. A panel left open while play starts or ends keeps its page
// until a button or Close changes it.
void DeveloperPanel_o::Open()
{
    isOpen = true;
    if (Object_o::op_Implicit(panel))
        panel->SetActive(true);
    // The pause goes through the scaler's pause factor, which is separate from the fast-forward
    // factor, so a speed set on the panel survives opening and closing it.
    if (IsInGame())
    {
        if (TimeScaler_o* scaler = PanelTimeScaler())
            scaler->SetPauseFactor(0.0f);
        SetPage("DrawGamePage");
    }
    else
    {
        SetPage("DrawMenuPage");
    }
}

void DeveloperPanel_o::Close()
{
    isOpen = false;
    if (Object_o::op_Implicit(panel))
        panel->SetActive(false);
    // As in Open, the pause factor is touched only in play.
    if (IsInGame())
    {
        if (TimeScaler_o* scaler = PanelTimeScaler())
            scaler->SetPauseFactor(1.0f);
    }
    // Clearing also drops a page set just before by the same command, as ChooseItem does.
    pages.Clear();
}

bool DeveloperPanel_o::IsInGame()
{
    GameDirector_o* director = PanelDirector();
    return director != nullptr && director->inGame;
}

// GUI y grows downwards, so rows are subtracted from the bottom edge. On a screen 1136 high,
// column 1, row 2 gives x = 20 + 140 = 160 and y = 1136 - 80 - 160 = 896.
DorodEngine::Rect_v DeveloperPanel_o::CellRect(int32_t column, int32_t row, float screenHeight)
{
    return DorodEngine::Rect_v{kCellLeft + kCellStepX * static_cast<float>(column),
                               screenHeight - kCellBottom - kCellStepY * static_cast<float>(row), kCellWidth,
                               kCellHeight};
}

void DeveloperPanel_o::DrawLabel(vo::Vo2ZozString* text, int32_t column, int32_t row)
{
    DorodEngine::GUI_o::Label(CellRect(column, row, static_cast<float>(DorodEngine::Screen_o::get_height())), text);
}

// Drawing and asking for the click are one call: a button that is to be seen must be reached on
// every pass, and true comes back only in the pass that takes the click.
bool DeveloperPanel_o::DrawButton(vo::Vo2ZozString* text, int32_t column, int32_t row)
{
    return DorodEngine::GUI_o::Button(CellRect(column, row, static_cast<float>(DorodEngine::Screen_o::get_height())),
                                      text);
}

// The page method is given by name, so the compiler does not check it: renaming a Draw method
// means changing the strings passed here as well. The null first argument leaves the state without
// an enter action.
void DeveloperPanel_o::SetPage(const char* method)
{
    pages.SetState(nullptr, Action(this, method));
}

// Pages that pass false use cell (0, 2) for their own Back or Done button, the cell that Reload
// takes on the main pages.
void DeveloperPanel_o::DrawHeader(bool withCommands)
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    DrawLabel(Object_o::op_Implicit(config) ? config->GetVersionText() : VO_LITERAL(""), 0, 1);
    if (!withCommands)
        return;
    if (DrawButton(VO_LITERAL("Reload"), 0, 2))
        ReloadScene();
    if (DrawButton(VO_LITERAL("Menu"), 0, 3))
        LoadMenuScene();
    if (DrawButton(VO_LITERAL("Save + review"), 0, 4))
        SaveAndReview();
}

void DeveloperPanel_o::DrawMenuPage()
{
    DrawHeader(true);
    GameConfig_o* config = GameConfig_o::get_Instance();
    // Read before the button is handled, so after a click the new label shows from the next pass
    // on.
    const bool second = Object_o::op_Implicit(config) && config->developerSecond;
    if (DrawButton(second ? VO_LITERAL("Dev 2: on") : VO_LITERAL("Dev 2: off"), 0, 5))
        ToggleConfigurationFlag();
    if (DrawButton(VO_LITERAL("HUD debug"), 0, 6))
        ToggleHudFlag();
    HudController_o* hud = HudController_o::get_Current();
    // The DrawButton call comes last in the condition because it is what draws: on other HUD
    // screens it is not reached and cell (0, 7) stays empty.
    if (Object_o::op_Implicit(hud) && hud->get_ScreenState() == kPanelCounterScreen &&
        DrawButton(VO_LITERAL("Items"), 0, 7))
        SetPage("DrawItemPage");
}

void DeveloperPanel_o::DrawGamePage()
{
    DrawHeader(true);
    if (DrawButton(VO_LITERAL("Upgrade"), 0, 5))
        UpgradePlayers();
    if (DrawButton(VO_LITERAL("Charge"), 0, 6))
        ChargeAllUnits();
    if (DrawButton(VO_LITERAL("Life +1"), 0, 7))
        RaiseLevel();
    if (DrawButton(VO_LITERAL("Levels"), 0, 8))
    {
        // The machine now holds another page, so the rest of this one is skipped for the pass.
        SetPage("DrawLevelPage");
        return;
    }
    if (DrawButton(AnyPlayerCheat() ? VO_LITERAL("God: on") : VO_LITERAL("God: off"), 0, 9))
        TogglePlayerCheat();
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    const bool oneHit = Object_o::op_Implicit(registry) && registry->oneHitMode;
    if (DrawButton(oneHit ? VO_LITERAL("One hit: on") : VO_LITERAL("One hit: off"), 1, 2))
        ToggleRegistryCheat();
    TimeScaler_o* scaler = PanelTimeScaler();
    // The same test as in ToggleGameSpeed, so the label and the effect of a click agree on what
    // counts as fast.
    const bool fast = scaler != nullptr && scaler->get_FastForwardFactor() > 1.0f;
    if (DrawButton(fast ? VO_LITERAL("Speed: x5") : VO_LITERAL("Speed: x1"), 1, 3))
        ToggleGameSpeed();
    if (DrawButton(VO_LITERAL("Overlay"), 1, 4))
        ToggleDirectorOverlay();
    if (DrawButton(VO_LITERAL("FPS"), 1, 5))
        ToggleDirectorFps();
    if (DrawButton(VO_LITERAL("Pick-up"), 1, 6))
        SpawnDirectorObject();
    // Kept as the last button, since BackToTitle closes the panel and nothing should be drawn
    // after that.
    if (DrawButton(VO_LITERAL("Title"), 1, 7))
        BackToTitle();
}

void DeveloperPanel_o::DrawLevelPage()
{
    DrawHeader(false);
    if (DrawButton(VO_LITERAL("Back"), 0, 2))
    {
        SetPage("DrawGamePage");
        return;
    }
    GameDirector_o* director = PanelDirector();
    LevelController_o* levels = director != nullptr ? director->get_LevelController() : nullptr;
    if (!Object_o::op_Implicit(levels))
        return;
    // The list is built from the controller on every pass, one button per level in column 1,
    // starting beside Back in row 2.
    for (int32_t i = 0; i < levels->LevelCount(); ++i)
    {
        // The label counts from 1 and the index from 0: i = 0 shows "Level 1-1" in row 2 and calls
        // ChooseLevel(0).
        if (DrawButton(vo::Format("Level 1-{0}", i + 1), 1, 2 + i))
        {
            ChooseLevel(i);
            return;
        }
    }
}

// Public and callable without the page, so it looks the controller up again and leaves
// chosenObject as it was if there is none.
void DeveloperPanel_o::ChooseLevel(int32_t index)
{
    GameDirector_o* director = PanelDirector();
    LevelController_o* levels = director != nullptr ? director->get_LevelController() : nullptr;
    if (!Object_o::op_Implicit(levels))
        return;
    // Remembered past the closing of the panel: a later ChooseItem makes a copy of this prefab.
    chosenObject = LevelController_o::TryLoadLevelPrefab(index);
    levels->LoadLevel(index, 0);
    // Closing comes last and, in play, sets the pause factor back to 1 so the loaded level runs.
    Close();
}

void DeveloperPanel_o::DrawItemPage()
{
    DrawHeader(false);
    if (DrawButton(VO_LITERAL("Back"), 0, 2))
    {
        SetPage("DrawMenuPage");
        return;
    }
    HudController_o* hud = HudController_o::get_Current();
    CounterPanel_o* counters = Object_o::op_Implicit(hud) ? hud->get_Counters() : nullptr;
    if (counters == nullptr)
        return;
    // Items count from 1, unlike levels, and n is also the value given to the counter. Item 1
    // lands in row 2, item 3 in row 4.
    for (int32_t n = 1; n <= counters->itemCount; ++n)
    {
        if (DrawButton(vo::Format("Item {0}", n), 1, 1 + n))
        {
            ChooseItem(n);
            return;
        }
    }
}

void DeveloperPanel_o::ChooseItem(int32_t item)
{
    HudController_o* hud = HudController_o::get_Current();
    CounterPanel_o* counters = Object_o::op_Implicit(hud) ? hud->get_Counters() : nullptr;
    if (counters == nullptr)
        return;
    counters->SetValue(item);
    // Set before the check for a chosen object: without one the follow-up page stays open, with
    // one the Close below clears it again.
    SetPage("DrawFollowUpPage");
    if (!Object_o::op_Implicit(chosenObject))
        return;
    Object_o::Instantiate(chosenObject);
    Close();
}

void DeveloperPanel_o::BackToTitle()
{
    HudController_o* hud = HudController_o::get_Current();
    if (!Object_o::op_Implicit(hud))
        return;
    // The flag is set before the timed load begins, and both come before Close lets play run on.
    hud->busy = true;
    hud->BeginTimedSceneLoad();
    Close();
}

void DeveloperPanel_o::DrawFollowUpPage()
{
    DrawHeader(false);
    if (DrawButton(VO_LITERAL("Done"), 0, 2))
        Close();
}

// Raises the weapon of each unit present in the first two registry slots by kUpgradeSteps; an
// empty slot is passed over.
void DeveloperPanel_o::UpgradePlayers()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!Object_o::op_Implicit(registry))
        return;
    for (int32_t i = 0; i < 2; ++i)
    {
        GameUnit_o* unit = registry->GetAt(i);
        if (Object_o::op_Implicit(unit))
            unit->RaiseWeaponLevel(kUpgradeSteps);
    }
}

void DeveloperPanel_o::ChargeAllUnits()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (Object_o::op_Implicit(registry))
        registry->AddSpecialChargeAll(kChargeBonus);
}

// Any factor above 1 goes back to 1, not just the panel's own 5: from 1.5 a click gives 1, and the
// next one 5.
void DeveloperPanel_o::ToggleGameSpeed()
{
    TimeScaler_o* scaler = PanelTimeScaler();
    if (scaler == nullptr)
        return;
    scaler->SetFastForwardFactor(scaler->get_FastForwardFactor() > 1.0f ? 1.0f : kFastSpeed);
}

void DeveloperPanel_o::ToggleConfigurationFlag()
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    if (Object_o::op_Implicit(config))
        config->developerSecond = !config->developerSecond;
}

void DeveloperPanel_o::ToggleHudFlag()
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    if (Object_o::op_Implicit(config))
        config->hudDebugVisible = !config->hudDebugVisible;
}

void DeveloperPanel_o::ReloadScene()
{
    // The active scene is loaded again by its own name; with no name nothing is loaded.
    vo::Vo2ZozString* name = DorodEngine::SceneManager_o::GetActiveScene().get_name();
    if (name != nullptr)
        DorodEngine::SceneManager_o::LoadScene(name, 0);
}

void DeveloperPanel_o::LoadMenuScene()
{
    DorodEngine::SceneManager_o::LoadScene(VO_LITERAL("Menu"), 0);
}

// Adds a life, in spite of the name. The upper limit is kept by the registry, not here.
void DeveloperPanel_o::RaiseLevel()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (Object_o::op_Implicit(registry))
        registry->AddLife();
}

void DeveloperPanel_o::SpawnDirectorObject()
{
    GameDirector_o* director = PanelDirector();
    RootPrefabs_o* refs = director != nullptr ? director->get_SceneRefs() : nullptr;
    // refs is null whenever the director is, so getting past this check also proves that director
    // can be used below.
    if (!Object_o::op_Implicit(refs) || !Object_o::op_Implicit(refs->pickupPrefab))
        return;
    // The spawn root is optional: the copy becomes its child if there is one and is otherwise made
    // without a parent.
    DorodEngine::Transform_o* root = director->get_SpawnRoot();
    if (Object_o::op_Implicit(root))
        Object_o::Instantiate(refs->pickupPrefab, root, false);
    else
        Object_o::Instantiate(refs->pickupPrefab);
}

// One invulnerable unit among the player slots is enough for the button to read "God: on".
bool DeveloperPanel_o::AnyPlayerCheat()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!Object_o::op_Implicit(registry))
        return false;
    for (int32_t i = 0; i < kPlayerSlots; ++i)
    {
        GameUnit_o* unit = registry->GetAt(i);
        if (Object_o::op_Implicit(unit) && unit->invulnerable)
            return true;
    }
    return false;
}

// Each unit is flipped from its own flag, through its setter; empty slots are skipped.
void DeveloperPanel_o::TogglePlayerCheat()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!Object_o::op_Implicit(registry))
        return;
    for (int32_t i = 0; i < kPlayerSlots; ++i)
    {
        GameUnit_o* unit = registry->GetAt(i);
        if (Object_o::op_Implicit(unit))
            unit->SetInvulnerable(!unit->invulnerable);
    }
}

// Goes through the registry's setter, while the overlay and frame-rate switches below write the
// director's fields directly.
void DeveloperPanel_o::ToggleRegistryCheat()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (Object_o::op_Implicit(registry))
        registry->SetOneHitMode(!registry->oneHitMode);
}

void DeveloperPanel_o::ToggleDirectorOverlay()
{
    if (GameDirector_o* director = PanelDirector())
        director->showOverlay = !director->showOverlay;
}

void DeveloperPanel_o::ToggleDirectorFps()
{
    if (GameDirector_o* director = PanelDirector())
        director->showFps = !director->showFps;
}

void DeveloperPanel_o::SaveAndReview()
{
    if (GameDirector_o* director = PanelDirector())
        director->PromptReview();
}

bool DeveloperPanel_o::get_IsOpen()
{
    return isOpen;
}
} // namespace SpaceShooter
