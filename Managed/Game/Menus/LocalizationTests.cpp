// The texts in two languages: the UI root's table from its text asset, the
// fallback language, the fonts and sizes of the labels, the typewriter, and
// the language toggles.
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/TextAsset.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/LanguageToggle.h"
#include "Managed/Game/Menus/LocalisedLabel.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace SpaceShooter::Testing
{
namespace
{
using votesting::Utf8;

// English holds number 12 twice, as "12" and "012", to test duplicates; German lacks it, to test a
// missing text.
const char kTable[] = R"({
  "en": { "12": "Twelve", "1": "Play", "2": "Records", "012": "Twelve again" },
  "de": { "1": "Spielen", "2": "Bestenliste" }
})";

// Gives each test its own resource manager, director, UI root and audio, so that the localization
// table can be swapped without touching the resources that were there before.
class LocalizationTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        m_OldResources = GetGameManager(kResourceManager);
        m_Resources = static_cast<ResourceManager*>(Object::Produce(
            TypeOf<ResourceManager>(), TypeOf<ResourceManager>(), kInstanceIDNone, kMemManager, kCreateObjectDefault));
        SetGameManager(kResourceManager, m_Resources);
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        m_Director = Add<GameDirector_o>(MakeObject("Director"));
        m_Root = Add<UiRoot_o>(MakeObject("UI Root"));
        m_Director->uiRoot = m_Root;
        Add<GameAudio_o>(MakeObject("Audio"));
        // The singletons find the scene's instances.
        ASSERT_EQ(Singleton<GameDirector_o>::get_Instance(), m_Director);
        ASSERT_TRUE(Singleton<GameAudio_o>::get_Exists() || Singleton<GameAudio_o>::get_Instance() != nullptr);
        GameLog_o::ClearConsole();
    }
    void TearDown() override
    {
        Singleton<GameDirector_o>::ResetForTests();
        Singleton<GameAudio_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        // The old manager goes back before the test's own is destroyed, so the game manager slot
        // is not left pointing at a destroyed object.
        SetGameManager(kResourceManager, m_OldResources);
        DestroySingleObject(m_Resources);
        GameTest::TearDown();
    }

    // Wraps the JSON in a native text asset and registers it under the name "localization". This
    // has to come before Load or SetLanguage, which read the table.
    void SetTable(const char* json)
    {
        auto* native = static_cast<::TextAsset*>(Object::Produce(TypeOf<::TextAsset>(), TypeOf<::TextAsset>(),
                                                                  kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        native->SetScript(core::string(json, kMemString));
        Keep(static_cast<DorodEngine::TextAsset_o*>(GetOrCreateScriptingWrapper(native)));
        m_Resources->AddResource(core::string("localization"), native->GetInstanceID());
    }

    // The tests only compare fonts by identity, so an empty font object will do.
    DorodEngine::Font_o* NewFont() { return Keep(vo::New<DorodEngine::Font_o>()); }

    // The object stays inactive until its own text and textId are set, because OnEnable applies
    // the text at once and a textId of 0 takes over whatever the component holds.
    LocalisedLabel_o* MakeLabel(int32_t textId, const char* own = "")
    {
        DorodEngine::GameObject_o* go = MakeObject("Label", nullptr, false);
        auto* text = Add<DorodEngine::UI::Text_o>(go);
        text->set_text(vo::StringNew(own));
        auto* label = Add<LocalisedLabel_o>(go);
        label->textId = textId;
        go->SetActive(true);
        return label;
    }
    // Reads the text component rather than the label's fullText, so the tests check what is
    // displayed, including a partial reveal.
    static std::string Shown(LocalisedLabel_o* label)
    {
        return Utf8(label->GetComponent<DorodEngine::UI::Text_o>()->get_text());
    }
    GameManager* m_OldResources = nullptr;
    ResourceManager* m_Resources = nullptr;
    GameDirector_o* m_Director = nullptr;
    UiRoot_o* m_Root = nullptr;
};

TEST_F(LocalizationTest, TablesLoadByLanguageAndFallBackToEnglish)
{
    SetTable(kTable);
    DorodEngine::Font_o* latin = NewFont();
    DorodEngine::Font_o* german = NewFont();
    m_Root->defaultFont = latin;
    m_Root->fontSettings = vo::Array<FontSetting_o*>::New(2);
    for (int i = 0; i < 2; ++i)
    {
        FontSetting_o* setting = vo::New<FontSetting_o>();
        // The first matching entry wins.
        setting->language = vo::StringNew("de");
        // Both entries are for "de" and differ in font and factor, so a search that took the last
        // one would give the latin font and 3.0.
        setting->font = i == 0 ? german : latin;
        setting->sizeFactor = i == 0 ? 1.2f : 3.0f;
        m_Root->fontSettings->Data()[i] = setting;
    }

    m_Root->SetLanguage(vo::StringNew("de"));
    EXPECT_EQ(Utf8(m_Root->language), "de");
    EXPECT_EQ(Utf8(m_Root->GetText(1)), "Spielen");
    // Number 12 exists in English only: the fallback is for a whole language, not for single
    // texts.
    EXPECT_EQ(Utf8(m_Root->GetText(12)), "") << "a number without a text answers missingText";
    EXPECT_EQ(m_Root->font, german);
    EXPECT_FLOAT_EQ(m_Root->sizeFactor, 1.2f);

    // The table has no "fr", so the root switches to "en" and reports that as its language. No
    // font setting names "en", which leaves the default font and a factor of 1.
    m_Root->SetLanguage(vo::StringNew("fr"));
    EXPECT_EQ(Utf8(m_Root->language), "en");
    EXPECT_EQ(Utf8(m_Root->GetText(1)), "Play");
    EXPECT_EQ(Utf8(m_Root->GetText(12)), "Twelve again") << "\"012\" after \"12\" is the same number";
    EXPECT_EQ(m_Root->font, latin);
    EXPECT_FLOAT_EQ(m_Root->sizeFactor, 1.0f);

    // The saved settings' language arriving localises the texts as well.
    m_Root->set_Language(vo::StringNew("de"));
    EXPECT_EQ(Utf8(m_Root->GetText(1)), "Spielen");
    EXPECT_EQ(m_Root->font, german);
}

TEST_F(LocalizationTest, BrokenTablesAreLoggedAndKeepWhatWasRead)
{
    const struct
    {
        const char* json;
        const char* logged;
        // The number of texts read before the error, or -1 when there must be no table at all. In
        // the first case "1" is stored, "x" fails as a number and "2" is not reached, which leaves
        // 1. A language that is an array instead of an object leaves an empty table, 0.
        int32_t filled;
    } cases[] = {
        {R"({"en": {"1": "Play", "x": "No number", "2": "Records"}})", "System.FormatException", 1},
        {R"({"en": {"1": "Play", "2": 7}})", "System.InvalidCastException", 1},
        {R"({"en": ["Play"]})", "System.InvalidCastException", 0},
        {R"(["en"])", "System.InvalidCastException", -1},
        {R"({"en": {"1": "\u12"}})", "System.FormatException", -1},
    };
    for (const auto& c : cases)
    {
        // The table of the case before stays registered under the same name in the old manager, so
        // each case starts with a new one.
        m_Resources = static_cast<ResourceManager*>(Object::Produce(
            TypeOf<ResourceManager>(), TypeOf<ResourceManager>(), kInstanceIDNone, kMemManager, kCreateObjectDefault));
        SetGameManager(kResourceManager, m_Resources);
        SetTable(c.json);
        LogCapture log;
        m_Root->SetLanguage(vo::StringNew("en"));
        EXPECT_TRUE(log.Contains(LogType_Error, c.logged)) << c.json;
        // The root is shared by the cases, so the -1 after a case that left a table also shows
        // that a failed load does not keep the earlier one.
        EXPECT_EQ(m_Root->get_Table() == nullptr ? -1 : m_Root->get_Table()->Count(), c.filled) << c.json;
        EXPECT_EQ(Utf8(m_Root->GetText(1)), c.filled > 0 ? "Play" : "") << c.json;
    }
}

TEST_F(LocalizationTest, LabelsTakeTheLanguagesFontAndSize)
{
    SetTable(kTable);
    DorodEngine::Font_o* font = NewFont();
    m_Root->defaultFont = font;
    m_Root->Load();
    // Expected sizes are base times factor plus 0.5, cut to an integer. Preset 4 at 0.5 gives 26 *
    // 0.5 + 0.5 = 13.5, so 13, with a minimum of 6. Presets 0 and 6 lie outside 1 to 5 and use the
    // custom size, as in 30 * 0.9 + 0.5 = 27.5, so 27.
    const struct
    {
        int32_t preset, custom;
        float factor;
        int32_t size;
    } cases[] = {{3, 30, 1.2f, 36}, {0, 30, 0.9f, 27}, {1, 30, 1.0f, 44}, {5, 30, 1.5f, 108}, {6, 17, 1.0f, 17},
                 {4, 30, 0.5f, 13}};
    for (const auto& c : cases)
    {
        m_Root->sizeFactor = c.factor;
        LocalisedLabel_o* label = MakeLabel(2);
        label->sizePreset = c.preset;
        label->customSize = c.custom;
        // MakeLabel has already enabled the label, with the default preset, so the font has to be
        // applied again after the sizes change.
        label->ApplyFont();
        auto* text = label->GetComponent<DorodEngine::UI::Text_o>();
        EXPECT_EQ(text->font(), font);
        EXPECT_EQ(text->fontSize(), c.size) << c.preset << " x " << c.factor;
        EXPECT_EQ(text->resizeTextMinSize(), c.size / 2);
        EXPECT_EQ(text->resizeTextMaxSize(), c.size);
    }
}

TEST_F(LocalizationTest, LabelsFollowTheLanguageAndKeepTheirOwnText)
{
    SetTable(kTable);
    m_Root->Load();
    LocalisedLabel_o* play = MakeLabel(1);
    LocalisedLabel_o* own = MakeLabel(0, "Version 1");
    EXPECT_EQ(Shown(play), "Play");
    m_Root->SetLanguage(vo::StringNew("de"));
    EXPECT_EQ(Shown(play), "Spielen");
    EXPECT_EQ(Shown(own), "Version 1");
    // A label disabled through a change catches up when enabled.
    play->get_gameObject()->SetActive(false);
    m_Root->SetLanguage(vo::StringNew("en"));
    // OnDisable removed the listener, so the old German text is still there until OnEnable applies
    // the current one.
    EXPECT_EQ(Shown(play), "Spielen");
    play->get_gameObject()->SetActive(true);
    EXPECT_EQ(Shown(play), "Play");
    play->SetTextId(2);
    // SetTextId applies the text itself, so no frame is needed before the check.
    EXPECT_EQ(Shown(play), "Records");
}

TEST_F(LocalizationTest, TheTypewriterRevealsAfterASwitch)
{
    // Each escape is one UTF-16 unit, so the 15 units of this text match its 15 visible characters
    // and a prefix cannot split a letter.
    SetTable(R"({"en": {"3": "Gr\u00fc\u00dfe aus K\u00f6ln!"}})");
    m_Root->Load();
    LocalisedLabel_o* label = MakeLabel(3);
    Frame(0.02f);
    EXPECT_EQ(Shown(label), "Grüße aus Köln!") << "shown whole when enabled";
    // Switching in either direction empties the label at the next Update; only switching on starts
    // a reveal.
    label->typewriter = false;
    Frame(0.02f);
    EXPECT_EQ(Shown(label), "");
    Frame(0.5f);
    EXPECT_EQ(Shown(label), "") << "no reveal runs while it is off";
    label->typewriter = true;
    Frame(0.02f);
    // Switched on: 0 at the switch, then 50 a second: one unit after 0.02 s.
    EXPECT_EQ(Shown(label), "G");
    // 0.08 s at 50 units a second adds 4 to the 1 already shown, which makes the first five
    // letters.
    Frame(0.08f);
    EXPECT_EQ(Shown(label), "Grüße");
    // Each frame adds 2.5 units, so the remaining 10 take four frames; the fifth clears the
    // revealing flag.
    Frames(10, 0.05f);
    EXPECT_EQ(Shown(label), "Grüße aus Köln!");
    EXPECT_FALSE(label->get_IsRevealing());
}

TEST_F(LocalizationTest, TogglesSwitchTheLanguageButNotAtStart)
{
    SetTable(kTable);
    m_Root->SetLanguage(vo::StringNew("en"));
    LocalisedLabel_o* play = MakeLabel(1);
    DorodEngine::UI::Toggle_o* toggles[2];
    LanguageToggle_o* languages[2];
    const char* codes[] = {"en", "de"};
    for (int i = 0; i < 2; ++i)
    {
        DorodEngine::GameObject_o* go = MakeObject(codes[i]);
        toggles[i] = Add<DorodEngine::UI::Toggle_o>(go);
        // Both toggles start off, so one found on later was turned on by its language component.
        toggles[i]->set_isOn(false);
        languages[i] = Add<LanguageToggle_o>(go);
        languages[i]->languageCode = vo::StringNew(codes[i]);
        // The listener is built by hand as the bool form of the generic action, bound to the
        // method found by its name and one parameter.
        vo::ClassInfo* klass = vo::GenericClassGet(DorodEngine::DorodAction1_o::vo_Class(), vo::corlib::Boolean());
        toggles[i]->onValueChanged->AddListener(static_cast<DorodEngine::DorodAction1_o*>(vo::DelegateCreate(
            klass, languages[i], vo::ClassGetMethod(LanguageToggle_o::vo_Class(), "OnToggleChanged", 1))));
    }
    LogCapture log;
    Frame(0.02f);
    m_Director->FinishLoading();
    Frame(0.02f);
    EXPECT_TRUE(languages[0]->get_IsReady());
    EXPECT_TRUE(toggles[0]->get_isOn()) << "the current language's toggle is turned on";
    EXPECT_FALSE(toggles[1]->get_isOn());
    // The English toggle went on without a click, and that must not sound like a choice by the
    // player.
    EXPECT_EQ(log.Count(LogType_Log, "GameAudio: preset sound 2"), 0u);

    // No frame runs before the checks, so the listener must switch the language and refresh the
    // label within this call.
    toggles[1]->set_isOn(true);
    EXPECT_EQ(Utf8(m_Root->language), "de");
    EXPECT_EQ(Shown(play), "Spielen");
    EXPECT_EQ(log.Count(LogType_Log, "GameAudio: preset sound 2"), 1u);
    // Turning one off changes nothing.
    toggles[1]->set_isOn(false);
    EXPECT_EQ(Utf8(m_Root->language), "de");
}
} // namespace
} // namespace SpaceShooter::Testing
