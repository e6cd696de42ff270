// The cloud debug panel over the cloud synchronisation with a bridge played
// by the test: each test's lines in the game log and in the panel's text in
// their order, the fetched save's contents after a success, the failures
// without network, the one upload callback, and the cleared console.
#include "Classes/Dorod/DorodShellServices.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/CloudBridge.h"
#include "Managed/Game/Gameplay/CloudSync.h"
#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Managed/Game/Gameplay/SaveSerializer.h"
#include "Managed/Game/Hud/CloudSyncDebugPanel.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Mono/Serialization/JSONFieldTransfer.h"

#include <gtest/gtest.h>

#include <string>

namespace SpaceShooter
{
// Answers every fetch with the scripted record (none: no such record) and
// fails or passes uploads as scripted, at once.
VO_MANAGED_CLASS(PanelCloudBridge, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Public, vo::Vo2ZozString*, s_Record),
    STATIC_FIELD(Public, bool, s_UploadOk),
    METHOD(Public, void, Answer, (CloudSync_o * sync, bool upload)));
// Calls back into the sync before returning, so a test can read the log right after TestFetch or
// TestUpload without running a frame. It passes 0 when the script says success, otherwise 4 for an
// upload and 11 for a fetch.
void PanelCloudBridge_o::Answer(CloudSync_o* sync, bool upload)
{
    vo_Statics* statics = vo_GetStatics();
    if (upload)
    {
        sync->OnUploaded(statics->s_UploadOk ? 0 : 4, sync->recordName, VO_LITERAL(""));
        return;
    }
    // The text is in place before OnFetched runs, and is null when no record is scripted.
    sync->recordText = statics->s_Record;
    sync->OnFetched(statics->s_Record != nullptr ? 0 : 11, sync->recordName, VO_LITERAL(""));
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::PanelCloudBridge_o);

namespace
{
using namespace SpaceShooter;
using votesting::Utf8;

// Lets a test choose the reachability the game sees: 2 unless changed, 0 in the test without
// network.
class PanelReachableShell : public DorodShellServices
{
public:
    int32_t GetInternetReachability() override { return reachability; }
    int32_t reachability = 2;
};
// One instance serves all the tests, so SetUp puts its reachability back to 2 before each.
PanelReachableShell g_PanelShell;

class CloudSyncDebugPanelTest : public gametest::GameTest
{
protected:
    static void SetUpTestSuite()
    {
        GameTest::SetUpTestSuite();
        RegisterJSONSerializationCommands();
    }
    void SetUp() override
    {
        GameTest::SetUp();
        // The config is installed as the shared instance with logging on, because the tests read
        // their results from the log.
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        Add<GameDirector_o>(MakeObject("Director"))->set_Hud(Add<HudController_o>(MakeObject("HUD")));
        *PanelCloudBridge_o::vo_GetStatics() = PanelCloudBridge_o::vo_Statics{};
        CloudSync_o::vo_GetStatics()->bridge = CloudBridge_o::New(
            vo::New<PanelCloudBridge_o>(), vo::ClassGetMethod(PanelCloudBridge_o::vo_Class(), "Answer", 2));
        // Kept so that TearDown can put the earlier services back.
        m_OldShell = &GetDorodShellServices();
        g_PanelShell.reachability = 2;
        SetDorodShellServices(&g_PanelShell);
        GameLog_o::ClearConsole();
        // Made inactive so that Awake waits for SetActive(true) below. By then logOutput is set,
        // and Awake can hand it to the log as its console text; added to an active object, the
        // panel would wake with a null output.
        DorodEngine::GameObject_o* go = MakeObject("Cloud Panel", nullptr, false);
        output = Add<DorodEngine::UI::Text_o>(MakeObject("Cloud Log"));
        panel = Add<CloudSyncDebugPanel_o>(go);
        panel->logOutput = output;
        go->SetActive(true);
    }
    void TearDown() override
    {
        // These statics outlive the test's objects, so they are reset before the base class tears
        // down; otherwise the next test could meet the bridge, text, config or director of this
        // one.
        SetDorodShellServices(m_OldShell);
        CloudSync_o::vo_GetStatics()->bridge = nullptr;
        *PanelCloudBridge_o::vo_GetStatics() = PanelCloudBridge_o::vo_Statics{};
        GameLog_o::vo_GetStatics()->consoleText = nullptr;
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        Singleton<GameDirector_o>::ResetForTests();
        GameTest::TearDown();
    }
    // The panel's text, its time stamps cut off: one line each.
    std::string Shown()
    {
        // Turns "[1] a\n[2] b\n" into "|a|b". The cut is after the first "] " of a line, and a
        // line without one is kept whole. No bar follows the last line, so a search text that ends
        // in a bar also demands a further line.
        const std::string all = Utf8(output->get_text());
        std::string out;
        for (size_t at = 0; at < all.size();)
        {
            const size_t end = all.find('\n', at);
            const std::string line = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
            const size_t stamp = line.find("] ");
            out += "|" + (stamp == std::string::npos ? line : line.substr(stamp + 2));
            // Steps past the line break. A break at the very end leaves at equal to the size, so
            // no empty last line is added.
            at = end == std::string::npos ? all.size() : end + 1;
        }
        return out;
    }
    CloudSyncDebugPanel_o* panel = nullptr;
    DorodEngine::UI::Text_o* output = nullptr;
    DorodShellServices* m_OldShell = nullptr;
};

TEST_F(CloudSyncDebugPanelTest, FetchesAndUploadsAndShowsTheOutcomesInItsText)
{
    ASSERT_NE(panel->cloudSync, nullptr);
    // A fetched save: its contents follow the success line.
    SaveRoot_o* root = SaveRoot_o::CreateDefault();
    // Gives the save a number that can be recognised among the logged contents.
    root->play->startCount = 4;
    vo::Vo2ZozString* text = nullptr;
    ASSERT_TRUE(SaveSerializer_o::Serialize(root, false, &text));
    PanelCloudBridge_o::vo_GetStatics()->s_Record = text;
    panel->TestFetch();
    // The console keeps the last 20 lines: the contents push the first out.
    const std::string fetched = Shown();
    // One search text with bars between its parts checks that the lines are direct neighbours: the
    // sync's own line, the panel's success line, then at least one line of contents.
    const size_t success = fetched.find("|CloudSync: fetched SaveData|Cloud test: fetched|");
    ASSERT_NE(success, std::string::npos) << fetched;
    EXPECT_GT(fetched.find("|PlayRecord startCount: 4|"), success) << fetched;

    // No record: a failed fetch (the sync reports no data).
    CloudSyncDebugPanel_o::ClearLog();
    // Clearing must empty the attached text as well as the stored lines.
    EXPECT_EQ(Utf8(output->get_text()), "");
    // With a null record the bridge answers 11, which has to reach the panel as a failure.
    PanelCloudBridge_o::vo_GetStatics()->s_Record = nullptr;
    panel->TestFetch();
    EXPECT_NE(Shown().find("|Cloud test: fetch failed"), std::string::npos) << Shown();

    // Uploads through one callback, made on the first.
    CloudSyncDebugPanel_o::ClearLog();
    // Gives the sync a root to upload, whatever the failed fetch left there.
    panel->cloudSync->data = root;
    PanelCloudBridge_o::vo_GetStatics()->s_UploadOk = true;
    panel->TestUpload();
    CloudSyncCallback_o* first = CloudSyncDebugPanel_o::vo_GetStatics()->s_Uploaded;
    ASSERT_NE(first, nullptr);
    // The second upload is made to fail, so the same callback object is seen to report both
    // outcomes.
    PanelCloudBridge_o::vo_GetStatics()->s_UploadOk = false;
    panel->TestUpload();
    EXPECT_EQ(CloudSyncDebugPanel_o::vo_GetStatics()->s_Uploaded, first);
    const std::string uploads = Shown();
    const size_t ok = uploads.find("|Cloud test: uploaded");
    const size_t failed = uploads.find("|Cloud test: upload failed");
    // A backward search from position 0 can match only at the very start, so this checks that the
    // upload's start is the first line after the clear.
    EXPECT_EQ(uploads.rfind("|Cloud test: uploading", 0), 0u) << uploads;
    ASSERT_NE(ok, std::string::npos) << uploads;
    ASSERT_NE(failed, std::string::npos) << uploads;
    // "uploaded", "upload failed" and "uploading" differ before any of them ends, so each search
    // finds its own line and the order of the two positions is the order of the uploads.
    EXPECT_LT(ok, failed);
}

TEST_F(CloudSyncDebugPanelTest, WithoutNetworkBothFailAtOnce)
{
    // Set after SetUp, which has already installed this shell with reachability 2.
    g_PanelShell.reachability = 0;
    panel->TestFetch();
    panel->TestUpload();
    const std::string shown = Shown();
    const size_t fetchFailed = shown.find("|Cloud test: fetch failed");
    const size_t uploading = shown.find("|Cloud test: uploading");
    const size_t uploadFailed = shown.find("|Cloud test: upload failed");
    ASSERT_NE(fetchFailed, std::string::npos) << shown;
    ASSERT_NE(uploadFailed, std::string::npos) << shown;
    // The log is not cleared between the two calls, so this order shows that the fetch had
    // reported its failure before the upload began.
    EXPECT_LT(fetchFailed, uploading);
    EXPECT_LT(uploading, uploadFailed);
    // A failed fetch must not log success as well.
    EXPECT_EQ(shown.find("|Cloud test: fetched"), std::string::npos);
}
} // namespace
