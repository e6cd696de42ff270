// The player plays a folder written by the data builder from a small game
// description (a camera and a button with a script that logs its mouse
// messages) with an input script that points at the button, presses and
// releases: the script logs the press, the click and the release in order.
// The button is a 2D box collider under the pointer, found by the player's
// own 2D physics module. A script with OnGUI hears each rendered frame's GUI
// events: a layout event, then the repaint, and a tap's press and release
// between, each after its own layout event. An auto-tiled polygon collider
// whose second path reaches far beyond the world loads without that path
// and still catches the pointer with its tiles. Script fields that name the
// scene's objects, their components and the assets reach the player's
// script as those objects, and an event's persistent calls run with their
// stored arguments when the script fires it. An event trigger's stored
// pointer-click entry calls its listener when a pointer click is executed on
// its object.
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Classes/DorodPlayerRun.h"
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Mono/ScriptingObjectOperations.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Tools/DataBuilder/PngTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <fstream>
#include <string>

namespace
{
const char kMouseGame[] = R"({
    "scenes": [{ "path": "Assets/Scenes/Mouse.dorod", "objects": [
        { "name": "Main Camera", "position": [0, 0, -10], "tag": "MainCamera", "components": ["Camera"] },
        { "name": "Button", "components": [{ "class": "BoxCollider2D", "fields": { "m_Size": { "x": 10, "y": 8 } } },
                                           { "assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter",
                                             "class": "MouseReporter" }] },
        { "name": "Elsewhere", "position": [20, 0, 0], "components": ["BoxCollider2D"] }
    ]}]
})";

// The game built from its description and played at 320 x 240 with the
// input script.
class GamePlayerTest : public HeadlessPlayerTest
{
protected:
    ChildProcessResult BuildAndPlay(const char* game, const char* input, bool graphics)
    {
        EXPECT_EQ(std::system(("mkdir -p '" + m_Root + "'").c_str()), 0);
        const std::string description = m_Root + "/game.json";
        std::ofstream(description) << game;
        std::string build = DOROD_DATABUILDER_TOOL;
        build.append(" '").append(description).append("' '").append(m_Data).append("' >/dev/null");
        EXPECT_EQ(std::system(build.c_str()), 0);
        m_Script = m_Root + "/input.txt";
        std::ofstream(m_Script) << input;

        HeadlessApplicationOptions options;
        options.fixedStep = 1.0 / 30.0;
        options.screenWidth = 320;
        options.screenHeight = 240;
        options.inputScript = m_Script.c_str();
        options.graphics = graphics;
        return Play(options);
    }
    std::string m_Script;
};

TEST_F(GamePlayerTest, ThePointerPressesClicksAndReleasesTheObjectUnderIt)
{
    ChildProcessResult run = BuildAndPlay(kMouseGame,
                                          "1 mouse 100 80\n"
                                          "2 key down mouse0\n"
                                          "4 key up mouse0\n"
                                          "6 quit\n",
                                          false);
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t pressed = run.output.find("MouseReporter: Button OnMousePressed");
    const size_t clicked = run.output.find("MouseReporter: Button OnMouseClicked");
    const size_t released = run.output.find("MouseReporter: Button OnMouseReleased");
    ASSERT_NE(pressed, std::string::npos) << run.output;
    ASSERT_NE(clicked, std::string::npos) << run.output;
    ASSERT_NE(released, std::string::npos) << run.output;
    EXPECT_LT(pressed, clicked);
    EXPECT_LT(clicked, released);
    // One press, one click, one release.
    EXPECT_EQ(run.output.find("OnMousePressed", clicked), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("OnMouseClicked", released), std::string::npos) << run.output;
}
const char kGUIGame[] = R"({
    "scenes": [{ "path": "Assets/Scenes/GUI.dorod", "objects": [
        { "name": "Main Camera", "position": [0, 0, -10], "tag": "MainCamera", "components": ["Camera"] },
        { "name": "GUI Overlay", "components": [{ "assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter",
                                                "class": "GUIOverlay", "fields": { "m_LoggedFrames": 8 } }] }
    ]}]
})";

// The events one frame's OnGUI calls heard, as the overlay logs them (the
// line without the log's source suffix).
std::string GUIFrameEvents(const std::string& output, int frame)
{
    const std::string prefix = "GUIOverlay: frame " + std::to_string(frame) + ":";
    const size_t at = output.find(prefix);
    if (at == std::string::npos)
        return "";
    const size_t from = at + prefix.size();
    const std::string line = output.substr(from, output.find('\n', from) - from);
    return line.substr(0, line.find(" (Filename:"));
}

TEST_F(GamePlayerTest, OnGUIHearsALayoutEventBeforeTheRepaintOfEveryFrame)
{
    // Repaint events come with rendering; a tap in callbacks 3 to 5 (frames
    // 5 to 7: the start runs two frames first) brings the simulated mouse's
    // press and release.
    ChildProcessResult run = BuildAndPlay(kGUIGame,
                                          "3 touch 0 began 100 80\n"
                                          "5 touch 0 ended 100 80\n"
                                          "8 quit\n",
                                          true);
    ASSERT_EQ(run.status, 0) << run.output;
    // Every frame: the layout event, then the repaint after the cameras;
    // the tap's press and release each come in the input step after a
    // layout event of their own, a frame after the script's frames. The
    // release is followed by the mouse's release far away, which leaves no
    // control hot.
    const std::pair<int, const char*> frames[] = {
        {1, " Layout Repaint"},
        {2, " Layout Repaint"},
        {3, " Layout Repaint"},
        {4, " Layout Repaint"},
        {5, " Layout Repaint"},
        {6, " Layout MouseDown Layout Repaint"},
        {7, " Layout Repaint"},
        {8, " Layout MouseUp Layout MouseUp Layout Repaint"},
    };
    for (const auto& [frame, events] : frames)
        EXPECT_EQ(GUIFrameEvents(run.output, frame), events) << frame << "\n" << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
}

// The button is a polygon collider: an 8 x 8 square drawn tiled at 12 x 8,
// beside a triangle with a point 5e11 away.
const char kTiledButtonGame[] = R"({
    "scenes": [{ "path": "Assets/Scenes/Tiled.dorod", "objects": [
        { "name": "Main Camera", "position": [0, 0, -10], "tag": "MainCamera", "components": ["Camera"] },
        { "name": "Tiled", "components": [{ "class": "PolygonCollider2D", "fields": {
              "m_AutoTiling": true,
              "m_SpriteTilingProperty": { "border": { "x": 0, "y": 0, "z": 0, "w": 0 }, "pivot": { "x": 0.5, "y": 0.5 },
                                          "oldSize": { "x": 8, "y": 8 }, "newSize": { "x": 12, "y": 8 },
                                          "adaptiveTilingThreshold": 0, "drawMode": 2, "adaptiveTiling": false },
              "m_Points": { "m_Paths": [
                  [{ "x": -4, "y": -4 }, { "x": 4, "y": -4 }, { "x": 4, "y": 4 }, { "x": -4, "y": 4 }],
                  [{ "x": 0, "y": 0 }, { "x": 5e11, "y": 0 }, { "x": 0, "y": 1 }]] } } },
                                          { "assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter",
                                            "class": "MouseReporter" }] }
    ]}]
})";

TEST_F(GamePlayerTest, ATiledPolygonColliderWithAFarPointLoadsAndCatchesThePointer)
{
    ChildProcessResult run = BuildAndPlay(kTiledButtonGame,
                                          "1 mouse 100 80\n"
                                          "2 key down mouse0\n"
                                          "4 key up mouse0\n"
                                          "6 quit\n",
                                          false);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("MouseReporter: Tiled OnMousePressed"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("MouseReporter: Tiled OnMouseReleased"), std::string::npos) << run.output;
}

// A script with a reference of each kind, an event whose persistent calls
// reach a second script in each mode, and a list of entries with an event
// each.
const char kReferenceGame[] = R"({
    "textures": [{ "name": "Ship", "file": "ship.png" }],
    "sprites": [{ "name": "Hull", "texture": "Ship", "rect": [0, 0, 2, 2] }],
    "meshes": [{ "name": "Rock", "positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
                 "subMeshes": [{ "topology": "Triangles", "indices": [0, 1, 2] }] }],
    "scenes": [{ "path": "Assets/Scenes/References.dorod", "objects": [
        { "name": "Main Camera", "position": [0, 0, -10], "tag": "MainCamera", "components": ["Camera"] },
        { "name": "Panel", "rectTransform": { "sizeDelta": [50, 20] } },
        { "name": "Menu Log", "parent": "Panel",
          "components": [{ "assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter", "class": "CallLog" }] },
        { "name": "Holder", "components": [{ "assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter",
            "class": "ReferenceHolder", "fields": {
                "m_Object": "Menu Log", "m_Transform": "Menu Log", "m_Panel": "Panel", "m_Camera": "Main Camera",
                "m_Log": "Menu Log", "m_Behaviour": "Main Camera", "m_Texture": "Ship",
                "m_Material": "Sprites-Default", "m_Sprite": "Hull", "m_Font": "Arial.ttf", "m_Mesh": "Rock",
                "m_Path": ["Panel", null, "Main Camera"],
                "m_OnStart": [
                    { "target": "Menu Log", "component": "CallLog", "method": "Log", "mode": "String", "argument": "down" },
                    { "target": "Menu Log", "component": "SpaceShooter.CallLog", "method": "LogNumber", "mode": "Int", "argument": -7 },
                    { "target": "Menu Log", "component": "CallLog", "method": "LogScale", "mode": "Float", "argument": 0.25 },
                    { "target": "Menu Log", "component": "CallLog", "method": "LogFlag", "mode": "Bool", "argument": true },
                    { "target": "Menu Log", "component": "CallLog", "method": "LogTexture", "mode": "Object", "argument": "Ship" },
                    { "target": "Menu Log", "component": "MonoBehaviour", "method": "Ping", "mode": "Void" },
                    { "target": "Menu Log", "component": "CallLog", "method": "Ping", "mode": "EventDefined" }
                ],
                "m_Entries": [
                    { "m_Id": 4, "m_Callback": [{ "target": "Menu Log", "component": "CallLog", "method": "Log",
                                                  "mode": "String", "argument": "clicked" }] },
                    { "m_Id": 5, "m_Callback": [] }
                ] } }] }
    ]}]
})";

TEST_F(GamePlayerTest, ScriptReferencesAndPersistentCallsReachThePlayersScripts)
{
    ASSERT_EQ(std::system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    databuilder_testing::TestPng png;
    png.width = 2;
    png.height = 2;
    png.scanlines.assign(2, std::vector<uint8_t>(8, 255));
    databuilder_testing::WriteTestFile(m_Root + "/ship.png", databuilder_testing::EncodeTestPng(png));
    // The same with the scripts' type trees in the files.
    for (const char* typeTrees : {"", R"("typeTrees": true,)"})
    {
        SCOPED_TRACE(typeTrees);
        std::string game = kReferenceGame;
        game.insert(1, typeTrees);
        ChildProcessResult run = BuildAndPlay(game.c_str(), "3 quit\n", false);
        ASSERT_EQ(run.status, 0) << run.output;
        // In order: each field's object by name, then each call with its
        // argument, in the stored order.
        const char* const lines[] = {
            "ReferenceHolder: m_Object Menu Log",
            "ReferenceHolder: m_Transform Menu Log",
            "ReferenceHolder: m_Panel Panel",
            "ReferenceHolder: m_Camera Main Camera",
            "ReferenceHolder: m_Log Menu Log",
            "ReferenceHolder: m_Behaviour Main Camera",
            "ReferenceHolder: m_Texture Ship",
            "ReferenceHolder: m_Material Sprites-Default",
            "ReferenceHolder: m_Sprite Hull",
            // The built-in font object bears its resource's name; "Arial"
            // is only the first of its font names.
            "ReferenceHolder: m_Font Arial.ttf",
            "ReferenceHolder: m_Mesh Rock",
            "ReferenceHolder: m_Path[] Panel",
            "ReferenceHolder: m_Path[] null",
            "ReferenceHolder: m_Path[] Main Camera",
            "CallLog: Menu Log Log down",
            "CallLog: Menu Log LogNumber -7",
            "CallLog: Menu Log LogScale 0.25",
            "CallLog: Menu Log LogFlag true",
            "CallLog: Menu Log LogTexture Ship",
            "CallLog: Menu Log Ping ",
            "CallLog: Menu Log Ping ",
            "ReferenceHolder: entry 4",
            "CallLog: Menu Log Log clicked",
            "ReferenceHolder: entry 5",
        };
        size_t at = 0;
        for (const char* line : lines)
        {
            const size_t found = run.output.find(line, at);
            ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
            at = found + std::strlen(line);
        }
        EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Persistent listener method"), std::string::npos) << run.output;
    }
}
// An event trigger whose pointer-click entry calls a listener with a text.
const char kTriggerGame[] = R"({
    "scenes": [{ "path": "Assets/Scenes/Trigger.dorod", "objects": [
        { "name": "Main Camera", "position": [0, 0, -10], "tag": "MainCamera", "components": ["Camera"] },
        { "name": "Menu Log",
          "components": [{ "assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter", "class": "CallLog" }] },
        { "name": "Button", "components": [{ "assembly": "DorodEngine.UI.dll", "namespace": "DorodEngine.UI",
            "class": "EventTrigger", "fields": { "m_Delegates": [
                { "eventID": 2, "callback": [] },
                { "eventID": 4, "callback": [{ "target": "Menu Log", "component": "CallLog", "method": "Log",
                                               "mode": "String", "argument": "down" }] }] } }] }
    ]}]
})";

// At the start of the player's third frame (the loop's free slot 2), a
// pointer down and a pointer click are executed on "Button", as the event
// system will send them; what each dispatch answered is printed.
int s_TriggerFrame = 0;
void ExecuteClickOnTheButton()
{
    if (++s_TriggerFrame != 3)
        return;
    GameObject* button = FindGameObjectByPath("Button");
    if (button == nullptr)
    {
        std::printf("trigger test: no Button\n");
        std::fflush(stdout);
        return;
    }
    using namespace DorodEngine::UI;
    auto* target = static_cast<DorodEngine::GameObject_o*>(GetOrCreateScriptingWrapper(button));
    auto* pointer = vo::New<PointerEventData_o>(static_cast<EventSystem_o*>(nullptr));
    const bool down = ExecuteEvents_Execute<IPointerDownHandler_o>(target, pointer, ExecuteEvents_o::pointerDownHandler());
    std::printf("trigger test: down handled %d\n", down ? 1 : 0);
    std::fflush(stdout);
    const bool click =
        ExecuteEvents_Execute<IPointerClickHandler_o>(target, pointer, ExecuteEvents_o::pointerClickHandler());
    std::printf("trigger test: click handled %d\n", click ? 1 : 0);
    std::fflush(stdout);
}

TEST_F(GamePlayerTest, AnEventTriggersStoredPointerClickEntryCallsItsListener)
{
    for (const char* typeTrees : {"", R"("typeTrees": true,)"})
    {
        SCOPED_TRACE(typeTrees);
        std::string game = kTriggerGame;
        game.insert(1, typeTrees);
        ASSERT_EQ(std::system(("mkdir -p '" + m_Root + "'").c_str()), 0);
        const std::string description = m_Root + "/game.json";
        std::ofstream(description) << game;
        std::string build = DOROD_DATABUILDER_TOOL;
        build.append(" '").append(description).append("' '").append(m_Data).append("' >/dev/null");
        ASSERT_EQ(std::system(build.c_str()), 0);
        const std::string data = m_Data;
        ChildProcessResult run = RunInChildProcess([data] {
            HeadlessApplicationOptions options;
            options.dataFolder = data.c_str();
            options.fixedStep = 1.0 / 30.0;
            options.frames = 5;
            GetPlayerLoopCallbacks().unused2 = &ExecuteClickOnTheButton;
            const char* argv[] = {"dorod-player"};
            return DorodRunPlayer(options, 1, argv);
        });
        ASSERT_EQ(run.status, 0) << run.output;
        // The trigger handles every kind: the down has an entry without
        // calls, the click calls the listener once with the stored text.
        const size_t down = run.output.find("trigger test: down handled 1");
        const size_t log = run.output.find("CallLog: Menu Log Log down");
        const size_t click = run.output.find("trigger test: click handled 1");
        ASSERT_NE(down, std::string::npos) << run.output;
        ASSERT_NE(log, std::string::npos) << run.output;
        ASSERT_NE(click, std::string::npos) << run.output;
        EXPECT_LT(down, log);
        EXPECT_LT(log, click);
        EXPECT_EQ(run.output.find("CallLog: Menu Log Log down", log + 1), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    }
}
} // namespace
