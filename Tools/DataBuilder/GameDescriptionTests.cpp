// Game descriptions: what a well-formed one gives, and a table of malformed
// ones, each refused with the message that names its line or key.
#include "Tools/DataBuilder/GameDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace databuilder;

namespace
{
// The least the parser accepts: one scene with nothing but its path. The table of malformed
// descriptions shows why neither part can go, as a missing "scenes" key, an empty scene list and a
// scene without a path are each refused.
const char kMinimal[] = R"({"scenes": [{"path": "Assets/A.dorod"}]})";

// Reads the minimal text and checks what stands in for the keys it leaves out, then parses a
// second text to tell an omitted rendering API list from one given as empty. A change to a default
// in the parser has to be matched here.
TEST(GameDescription, AMinimalDescriptionTakesTheDefaults)
{
    GameDescription d;
    std::string error;
    // The second argument is the name that messages begin with; no file of that name is opened by
    // this call. Streaming the error text makes a failed parse show the parser's own reason. The
    // check is fatal because the lines below would otherwise look at a description that was not
    // read.
    ASSERT_TRUE(ParseGameDescription(kMinimal, "game.json", d, error)) << error;
    // Fatal, unlike the checks after it, because the next line indexes the first scene.
    ASSERT_EQ(d.scenes.size(), 1u);
    EXPECT_EQ(d.scenes[0].path, "Assets/A.dorod");
    EXPECT_TRUE(d.scenes[0].objects.empty());
    EXPECT_TRUE(d.playerSettings.empty());
    EXPECT_TRUE(d.bootConfig.empty());
    EXPECT_FALSE(d.typeTrees);
    // An omitted key gives two entries in this order. The description itself names rendering APIs
    // by string, and the malformed table refuses a number there, but the parsed list holds
    // integers.
    EXPECT_EQ(d.graphicsAPIs, (std::vector<int32_t>{16, 11}));
    // An empty list is valid and is kept as it stands, so it is not replaced by the default. The
    // same description object is passed again while it still holds the two default entries, so
    // this also shows that a parse replaces earlier contents instead of adding to them.
    ASSERT_TRUE(ParseGameDescription(R"({"graphicsAPIs": [], "scenes": [{"path": "a"}]})", "game.json", d, error))
        << error;
    EXPECT_TRUE(d.graphicsAPIs.empty());
}

// Follows one full description through the parser: typed settings, boot options turned into text,
// and objects with their transforms and parents. The checks go by position, so they also hold the
// rule that settings, boot options, scenes and objects keep the order of the text.
TEST(GameDescription, ObjectsSettingsAndBootOptionsAreRead)
{
    // The raw string puts a // line before the opening brace, which strict JSON would refuse. The
    // parse below therefore fails if support for comments is switched off in the parser.
    const char text[] = R"(
        // comments are allowed
        {
            "playerSettings": {"productName": "Shooter", "defaultScreenWidth": 640, "runInBackground": true},
            "time": {"fixedDeltaTime": 0.05},
            "bootConfig": {"gfx-enable-gfx-jobs": false, "threads": 4, "name": "a b"},
            "typeTrees": true,
            "scenes": [
                {"path": "Assets/A.dorod", "objects": [
                    {"name": "Root", "position": [1, 2, 3], "scale": [2, 2, 2], "layer": 31,
                     "dontDestroyOnLoad": true, "components": ["Camera"]},
                    {"name": "Child", "parent": "Root", "rotation": [0, 0, 2, 0], "active": false},
                    {"name": "Turned", "parent": null, "eulerAngles": [0, 0, 90]}
                ]},
                {"path": "Assets/B.dorod"}
            ]
        })";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, "game.json", d, error)) << error;
    // Sizes are checked with the fatal form before any element is indexed, so that a missing entry
    // ends the test and does not read past the end of the list.
    ASSERT_EQ(d.playerSettings.size(), 3u);
    EXPECT_EQ(d.playerSettings[0].key, "productName");
    EXPECT_EQ(d.playerSettings[0].stringValue, "Shooter");
    // Each setting has separate members for its string, integer, float and boolean values, and the
    // test reads the one that fits the setting's type. Here 640 comes back as an integer, while
    // productName above is read from the string member.
    EXPECT_EQ(d.playerSettings[1].intValue, 640);
    EXPECT_TRUE(d.playerSettings[2].boolValue);
    ASSERT_EQ(d.timeSettings.size(), 1u);
    // The text 0.05 has no exact binary form, so the comparison allows the few units in the last
    // place that EXPECT_FLOAT_EQ grants.
    EXPECT_FLOAT_EQ(d.timeSettings[0].floatValue, 0.05f);
    ASSERT_EQ(d.bootConfig.size(), 3u);
    // Boot options are kept as pairs of strings whatever type the text used: false becomes "0",
    // the integer 4 becomes "4" and a string passes through. This differs from the player
    // settings, which keep their types.
    EXPECT_EQ(d.bootConfig[0], (std::pair<std::string, std::string>("gfx-enable-gfx-jobs", "0")));
    EXPECT_EQ(d.bootConfig[1].second, "4");
    // A blank is fine inside a boot option's value, although the malformed table refuses blanks in
    // its key.
    EXPECT_EQ(d.bootConfig[2].second, "a b");
    EXPECT_TRUE(d.typeTrees);
    ASSERT_EQ(d.scenes.size(), 2u);
    // A reference into the parsed description, so it is good only as long as the description is
    // neither parsed into again nor destroyed.
    const std::vector<GameObjectDescription>& objects = d.scenes[0].objects;
    ASSERT_EQ(objects.size(), 3u);
    // The elements follow the order of the JSON array, so index 2 is the z value 3 of [1, 2, 3].
    EXPECT_EQ(objects[0].position[2], 3.0f);
    EXPECT_EQ(objects[0].scale[0], 2.0f);
    // The highest layer the parser takes. The table below refuses 32, so the two tests together
    // fix the upper end of the range.
    EXPECT_EQ(objects[0].layer, 31);
    EXPECT_TRUE(objects[0].dontDestroyOnLoad);
    ASSERT_EQ(objects[0].components.size(), 1u);
    EXPECT_EQ(objects[0].components[0], "Camera");
    // The link to the parent stays a name in the parsed result and is not turned into an index or
    // pointer. That is why names must be unique within a scene, which the malformed table checks.
    EXPECT_EQ(objects[1].parent, "Root");
    EXPECT_FALSE(objects[1].active);
    // (0, 0, 2, 0) normalised.
    EXPECT_EQ(objects[1].rotation[2], 1.0f);
    // The last of the four elements is w, the scalar part. Dividing (0, 0, 2, 0) by its length 2
    // gives (0, 0, 1, 0), a half turn about z, and both values are exact, so a plain comparison is
    // enough.
    EXPECT_EQ(objects[1].rotation[3], 0.0f);
    // 90 degrees about z: (0, 0, sin 45, cos 45).
    EXPECT_TRUE(objects[2].parent.empty());
    // Turned gives its parent as null, which reads the same as having none. Its angles pass
    // through degrees, radians, sine and cosine, so these checks allow 1e-6 instead of asking for
    // equality.
    EXPECT_NEAR(objects[2].rotation[0], 0.0f, 1e-6f);
    EXPECT_NEAR(objects[2].rotation[1], 0.0f, 1e-6f);
    // Half of 90 degrees is 45, and its sine and cosine are both the square root of 0.5, about
    // 0.7071. The Euler angles are thus stored in the same quaternion member that the "rotation"
    // key fills.
    EXPECT_NEAR(objects[2].rotation[2], std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(objects[2].rotation[3], std::sqrt(0.5f), 1e-6f);
}

// One row of the table of refused descriptions. Rows are filled by position, so the order of the
// members matters to every entry of the table.
struct MalformedCase
{
    // Shown with a failure through SCOPED_TRACE, as the rows share the same checks and a line
    // number alone would not tell which one failed.
    const char* label;
    // A std::string and not a C string, because one row holds a NUL in the middle of its text.
    // That row passes the length 15 explicitly; a plain literal would end at the NUL after nine
    // characters, and the parser would see a different fault.
    std::string text;
    // The whole message after "game.json".
    const char* message;
};

// Wraps a comma-separated list of JSON objects in a description with a single scene, so messages
// about them start with scenes[0].objects[. The list is pasted in without any escaping or
// checking, which lets a case pass in broken objects. For example, {} becomes one scene holding
// one object without a name.
std::string SceneWithObjects(const std::string& objects)
{
    std::string text = R"({"scenes": [{"path": "Assets/A.dorod", "objects": [)";
    text.append(objects);
    // Closes, in this order, the object list, the scene, the scene list and the document, matching
    // the brackets opened in the first piece.
    text.append("]}]}");
    return text;
}

// Runs each row through the parser and compares the whole message, so wording, order and
// punctuation all count. Some expected messages list the known top-level keys, script keys,
// formats or assemblies in full. Adding, removing or reordering one of those in the parser means
// changing its row here too.
TEST(GameDescription, MalformedDescriptionsFailWithTheirMessage)
{
    // Lines and columns count from 1, offsets from 0: in {"scenes": [} the stray brace has 12
    // characters before it, hence 1:13 and offset 12. On the third line of a later row the line
    // starts at offset 16 and the fault lies at 28, so its column is 28 - 16 + 1 = 13. Limits are
    // tried just past their edge: 25 layer names against the 24 places from 8 to 31, 17 rendering
    // APIs against 16.
    const MalformedCase cases[] = {
        // Syntax: the parser's own text, line and column worked out by hand.
        {"empty text", "", ":1:1: The document is empty. (offset 0)"},
        {"unclosed array", "{\"scenes\": [}", ":1:13: Invalid value. (offset 12)"},
        {"error on a later line", "{\n  \"scenes\": [\n    {\"path\" \"a\"}\n  ]\n}",
         ":3:13: Missing a colon after a name of object member. (offset 28)"},
        {"text after the document", R"({"scenes": [{"path": "Assets/A.dorod"}]} x)",
         ":1:42: The document root must not be followed by other values. (offset 41)"},
        {"number beyond a double", R"({"scenes": 1e400})", ":1:12: Number too big to be stored in double. (offset 11)"},
        {"deep nesting", std::string(100000, '['), ":1:100001: Invalid value. (offset 100000)"},
        {"NUL inside the text", std::string("{\"scenes\"\0: []}", 15), ":1:10: Missing a colon after a name of object member. (offset 9)"},
        // Structure.
        {"not an object", "[]", ": (document): expected an object at the top"},
        {"no scenes", "{}", ": scenes: the key is required"},
        {"empty scene list", R"({"scenes": []})",
         ": scenes: expected an array of at least one scene (the first is loaded at start-up)"},
        {"unknown top key", R"({"scenes": [{"path": "a"}], "scene": 1})",
         ": scene: unknown key (expected one of: playerSettings, time, bootConfig, audioBanks, tags, layers, typeTrees, "
         "graphicsSettings, qualitySettings, physics2DSettings, physicsSettings, audioSettings, connectSettings, audioClips, textures, materials, sprites, fonts, meshes, textAssets, "
         "animationClips, animatorControllers, scriptAssets, prefabs, resources, scenes, avatars, networkSettings, audioMixers, graphicsAPIs, audio)"},
        {"key given twice", R"({"scenes": [{"path": "a", "path": "b"}]})", ": scenes[0].path: the key is given twice"},
        {"audio clip load type", R"({"scenes": [{"path": "a"}], "audioClips": [{"name": "a", "file": "a.wav", "loadType": 3}]})",
         ": audioClips[0].loadType: expected 0 (decompress on load), 1 (compressed in memory) or 2 (streaming)"},
        {"audio clip outside the folder", R"({"scenes": [{"path": "a"}], "audioClips": [{"name": "a", "file": "../a.wav"}]})",
         ": audioClips[0].file: expected a path relative to the description's folder, without \"..\""},
        {"scene without path", R"({"scenes": [{}]})", ": scenes[0].path: the key is required"},
        {"empty scene path", R"({"scenes": [{"path": ""}]})", ": scenes[0].path: expected a non-empty string"},
        {"scene listed twice", R"({"scenes": [{"path": "a"}, {"path": "a"}]})",
         ": scenes[1].path: the scene 'a' is listed twice in the build"},
        {"typeTrees not a bool", R"({"typeTrees": 1, "scenes": [{"path": "a"}]})", ": typeTrees: expected true or false"},
        // Settings.
        {"unknown player setting", R"({"playerSettings": {"productname": "x"}, "scenes": [{"path": "a"}]})",
         nullptr},
        {"product name not a string", R"({"playerSettings": {"productName": 5}, "scenes": [{"path": "a"}]})",
         ": playerSettings.productName: expected a string"},
        {"screen width zero", R"({"playerSettings": {"defaultScreenWidth": 0}, "scenes": [{"path": "a"}]})",
         ": playerSettings.defaultScreenWidth: the value 0 is outside 1 to 16384"},
        {"screen width not whole", R"({"playerSettings": {"defaultScreenWidth": 1.5}, "scenes": [{"path": "a"}]})",
         ": playerSettings.defaultScreenWidth: expected an integer"},
        {"zero fixed step", R"({"time": {"fixedDeltaTime": 0}, "scenes": [{"path": "a"}]})",
         ": time.fixedDeltaTime: the value 0 is outside 0.0001 to 10"},
        {"boot key with '='", R"({"bootConfig": {"a=b": "1"}, "scenes": [{"path": "a"}]})",
         ": bootConfig.a=b: a boot option key must be non-empty, without '=', blanks or line breaks"},
        {"boot value with a line break", R"({"bootConfig": {"a": "1\nb=2"}, "scenes": [{"path": "a"}]})",
         ": bootConfig.a: a boot option value must not hold line breaks"},
        {"boot value an array", R"({"bootConfig": {"a": []}, "scenes": [{"path": "a"}]})",
         ": bootConfig.a: expected a string, an integer or true or false"},
        {"banks not an array", R"({"audioBanks": {}, "scenes": [{"path": "a"}]})",
         ": audioBanks: expected an array of banks"},
        {"bank without a name", R"({"audioBanks": [{"buses": []}], "scenes": [{"path": "a"}]})",
         ": audioBanks[0]: a bank needs a name"},
        {"bank listed twice", R"({"audioBanks": [{"name": "M"}, {"name": "M"}], "scenes": [{"path": "a"}]})",
         ": audioBanks[1].name: the bank 'M' is listed twice"},
        {"bus without a path", R"({"audioBanks": [{"name": "M", "buses": [{"effects": []}]}], "scenes": [{"path": "a"}]})",
         ": audioBanks[0].buses[0]: a bus needs a path"},
        {"effect name with a tab", R"({"audioBanks": [{"name": "M", "buses": [{"path": "b", "effects": ["x\ty"]}]}], "scenes": [{"path": "a"}]})",
         ": audioBanks[0].buses[0].effects[0]: a bank, bus or effect name must not hold tabs or line breaks"},
        // Objects.
        {"object without name", SceneWithObjects("{}"), ": scenes[0].objects[0].name: the key is required"},
        {"NUL in a name", SceneWithObjects(R"({"name": "a\u0000b"})"),
         ": scenes[0].objects[0].name: the string contains a NUL character"},
        {"unknown object key", SceneWithObjects(R"({"name": "a", "positon": [0, 0, 0]})"), nullptr},
        {"position of two numbers", SceneWithObjects(R"({"name": "a", "position": [1, 2]})"),
         ": scenes[0].objects[0].position: expected an array of 3 numbers"},
        {"position element a string", SceneWithObjects(R"({"name": "a", "position": [1, "2", 3]})"),
         ": scenes[0].objects[0].position[1]: expected a number"},
        {"scale beyond a float", SceneWithObjects(R"({"name": "a", "scale": [1, 1e39, 1]})"),
         ": scenes[0].objects[0].scale[1]: the value 1e+39 is outside -3e+38 to 3e+38"},
        {"zero rotation", SceneWithObjects(R"({"name": "a", "rotation": [0, 0, 0, 0]})"),
         ": scenes[0].objects[0].rotation: a rotation quaternion must not be zero"},
        {"rotation and Euler angles", SceneWithObjects(R"({"name": "a", "rotation": [0, 0, 0, 1], "eulerAngles": [0, 0, 0]})"),
         ": scenes[0].objects[0].eulerAngles: give either \"rotation\" or \"eulerAngles\", not both"},
        {"layer 32", SceneWithObjects(R"({"name": "a", "layer": 32})"),
         ": scenes[0].objects[0].layer: the value 32 is outside 0 to 31"},
        {"components not a list", SceneWithObjects(R"({"name": "a", "components": "Camera"})"),
         ": scenes[0].objects[0].components: expected an array of component class names"},
        {"a second Transform", SceneWithObjects(R"({"name": "a", "components": ["Transform"]})"),
         ": scenes[0].objects[0].components[0]: every game object has its Transform already"},
        {"script without a class", SceneWithObjects(R"({"name": "a", "components": [{"assembly": "Assembly-CSharp.dll"}]})"),
         ": scenes[0].objects[0].components[0].class: the key is required for a script component"},
        {"script without an assembly",
         SceneWithObjects(R"({"name": "a", "components": [{"namespace": "SpaceShooter", "class": "Mover"}]})"),
         ": scenes[0].objects[0].components[0].assembly: the key is required for a script component"},
        {"script in an unknown assembly",
         SceneWithObjects(R"({"name": "a", "components": [{"assembly": "Other.dll", "class": "Mover"}]})"),
         ": scenes[0].objects[0].components[0].assembly: the player compiles in no assembly named \"Other.dll\" "
         "(it has \"DorodEngine.dll\", \"DorodEngine.CoreModule.dll\", \"DorodEngine.ImageConversionModule.dll\", "
         "\"DorodEngine.ScreenCaptureModule.dll\", \"DorodEngine.DorodConnectModule.dll\", "
         "\"DorodEngine.TextRenderingModule.dll\", \"DorodEngine.Physics2DModule.dll\", \"DorodEngine.PhysicsModule.dll\", \"DorodEngine.IMGUIModule.dll\", "
         "\"DorodEngine.TilemapModule.dll\", \"DorodEngine.DorodWebRequestModule.dll\", \"DorodEngine.AnimationModule.dll\", \"DorodEngine.AudioModule.dll\", "
         "\"DorodEngine.DorodWebRequestAudioModule.dll\", \"DorodEngine.ParticleSystemModule.dll\", "
         "\"DorodEngine.ParticlesLegacyModule.dll\", \"DorodEngine.GameCenterModule.dll\", \"SkeletalAnimation.dll\", "
         "\"DorodEngine.UIModule.dll\", \"ImageEffects.dll\", \"DorodEngine.UI.dll\", \"Assembly-CSharp.dll\")"},
        {"script class with its namespace",
         SceneWithObjects(R"({"name": "a", "components": [{"assembly": "Assembly-CSharp.dll", "class": "Game.Mover"}]})"),
         ": scenes[0].objects[0].components[0].class: a class name holds no '.' (give the namespace under "
         "\"namespace\")"},
        {"script enabled state not a boolean",
         SceneWithObjects(R"({"name": "a", "components": [{"assembly": "Assembly-CSharp.dll", "class": "M", "enabled": 1}]})"),
         ": scenes[0].objects[0].components[0].enabled: expected true or false"},
        {"script namespace a number",
         SceneWithObjects(R"({"name": "a", "components": [{"assembly": "Assembly-CSharp.dll", "namespace": 3, "class": "M"}]})"),
         ": scenes[0].objects[0].components[0].namespace: expected a string"},
        {"script entry with an unknown key",
         SceneWithObjects(R"({"name": "a", "components": [{"assembly": "Assembly-CSharp.dll", "class": "M", "script": "M"}]})"),
         ": scenes[0].objects[0].components[0].script: unknown key (expected one of: assembly, namespace, class, fields, enabled)"},
        {"script fields not an object",
         SceneWithObjects(R"({"name": "a", "components": [{"assembly": "Assembly-CSharp.dll", "class": "M", "fields": [1]}]})"),
         ": scenes[0].objects[0].components[0].fields: expected an object of field names and values"},
        {"script field given twice",
         SceneWithObjects(R"({"name": "a", "components": [{"assembly": "Assembly-CSharp.dll", "class": "M",
                   "fields": {"m_A": 1, "m_A": 2}}]})"),
         ": scenes[0].objects[0].components[0].fields.m_A: the key is given twice"},
        {"script field nested too deep",
         SceneWithObjects(R"({"name": "a", "components": [{"assembly": "Assembly-CSharp.dll", "class": "M",
                   "fields": {"m_A": [[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]}}]})"),
         ": scenes[0].objects[0].components[0].fields.m_A[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: the "
         "value is nested deeper than 16 levels"},
        {"name used twice", SceneWithObjects(R"({"name": "a"}, {"name": "a"})"),
         ": scenes[0].objects[1].name: the name 'a' is used by an earlier object of this scene"},
        {"missing parent", SceneWithObjects(R"({"name": "a", "parent": "b"})"),
         ": scenes[0].objects[0].parent: no object of this scene is named 'b'"},
        {"missing grandparent", SceneWithObjects(R"({"name": "r"}, {"name": "x", "parent": "c"}, {"name": "c", "parent": "a"})"),
         ": scenes[0].objects[2].parent: no object of this scene is named 'a'"},
        {"own parent", SceneWithObjects(R"({"name": "a", "parent": "a"})"),
         ": scenes[0].objects[0].parent: the chain of parents from 'a' loops"},
        {"parent loop", SceneWithObjects(R"({"name": "r"}, {"name": "a", "parent": "c"}, {"name": "b", "parent": "a"},
                                 {"name": "c", "parent": "b"})"),
         ": scenes[0].objects[1].parent: the chain of parents from 'a' loops"},
        {"survivor with a tag", SceneWithObjects(R"({"name": "a", "tag": "Player", "dontDestroyOnLoad": true})"),
         ": scenes[0].objects[0].tag: an object that survives scene loads carries the tag \"DontDestroyOnLoad\" and "
         "no other"},
        {"tags not a list", R"({"tags": "Enemy", "scenes": [{"path": "a"}]})", ": tags: expected an array of tag names"},
        {"tag listed twice", R"({"tags": ["Enemy", "Enemy"], "scenes": [{"path": "a"}]})",
         ": tags[1]: the tag 'Enemy' is listed twice or is reserved"},
        {"the survivor tag listed", R"({"tags": ["DontDestroyOnLoad"], "scenes": [{"path": "a"}]})",
         ": tags[0]: the tag 'DontDestroyOnLoad' is listed twice or is reserved"},
        {"rendering APIs not a list", R"({"graphicsAPIs": "Metal", "scenes": [{"path": "a"}]})",
         ": graphicsAPIs: expected an array of rendering API names"},
        {"an unknown rendering API", R"({"graphicsAPIs": ["Metal", "Vulkan"], "scenes": [{"path": "a"}]})",
         ": graphicsAPIs[1]: unknown rendering API 'Vulkan' (expected one of: OpenGLES2, OpenGLES3, Metal)"},
        {"a rendering API by number", R"({"graphicsAPIs": [16], "scenes": [{"path": "a"}]})",
         ": graphicsAPIs[0]: expected a string"},
        {"more rendering APIs than 16",
         R"({"graphicsAPIs": ["Metal","Metal","Metal","Metal","Metal","Metal","Metal","Metal","Metal","Metal","Metal",
             "Metal","Metal","Metal","Metal","Metal","Metal"], "scenes": [{"path": "a"}]})",
         ": graphicsAPIs: at most 16 rendering APIs"},
        {"layers not a list", R"({"layers": "Enemy", "scenes": [{"path": "a"}]})",
         ": layers: expected an array of layer names"},
        {"layer listed twice", R"({"layers": ["Enemy", "", "Enemy"], "scenes": [{"path": "a"}]})",
         ": layers[2]: the layer 'Enemy' is listed twice or is a built-in layer"},
        {"a built-in layer listed", R"({"layers": ["UI"], "scenes": [{"path": "a"}]})",
         ": layers[0]: the layer 'UI' is listed twice or is a built-in layer"},
        {"more layers than 8 to 31",
         R"({"layers": ["a","b","c","d","e","f","g","h","i","j","k","l","m","n","o","p","q","r","s","t","u","v","w","x","y"],
             "scenes": [{"path": "a"}]})",
         ": layers: at most 24 layers (8 to 31)"},
        {"chain into a loop", SceneWithObjects(R"({"name": "r", "parent": "a"}, {"name": "a", "parent": "b"},
                                       {"name": "b", "parent": "a"})"),
         ": scenes[0].objects[0].parent: the chain of parents from 'r' loops"},
        {"surviving child", SceneWithObjects(R"({"name": "a"}, {"name": "b", "parent": "a", "dontDestroyOnLoad": true})"),
         ": scenes[0].objects[1].dontDestroyOnLoad: only a root object (one without parent) can survive scene loads"},
        // Textures.
        {"textures not a list", R"({"textures": {}, "scenes": [{"path": "a"}]})", ": textures: expected an array of textures"},
        {"texture without a file", R"({"textures": [{"name": "t"}], "scenes": [{"path": "a"}]})",
         ": textures[0].file: the key is required"},
        {"texture file outside the folder", R"({"textures": [{"name": "t", "file": "img/../../x.png"}], "scenes": [{"path": "a"}]})",
         ": textures[0].file: expected a path relative to the description's folder, without \"..\""},
        {"texture file absolute", R"({"textures": [{"name": "t", "file": "/etc/x.png"}], "scenes": [{"path": "a"}]})",
         ": textures[0].file: expected a path relative to the description's folder, without \"..\""},
        {"texture format unknown", R"({"textures": [{"name": "t", "file": "x.png", "format": "DXT5"}], "scenes": [{"path": "a"}]})",
         ": textures[0].format: unknown value 'DXT5' (expected one of: Alpha8, ARGB4444, RGB24, RGBA32, ARGB32, "
         "RGB565, RGBA4444)"},
        {"texture wrap a number", R"({"textures": [{"name": "t", "file": "x.png", "wrapMode": 1}], "scenes": [{"path": "a"}]})",
         ": textures[0].wrapMode: expected a string"},
        {"texture stream not a flag", R"({"textures": [{"name": "t", "file": "x.png", "stream": 1}], "scenes": [{"path": "a"}]})",
         ": textures[0].stream: expected true or false"},
        {"texture name used twice",
         R"({"textures": [{"name": "t", "file": "x.png"}, {"name": "t", "file": "y.png"}], "scenes": [{"path": "a"}]})",
         ": textures[1].name: the name 't' is used by an earlier texture"},
        {"material without a shader", R"({"materials": [{"name": "m"}], "scenes": [{"path": "a"}]})",
         ": materials[0].shader: the key is required"},
        {"material of a texture not described",
         R"({"materials": [{"name": "m", "shader": "s", "textures": {"_MainTex": {"texture": "t"}}}], "scenes": [{"path": "a"}]})",
         ": materials[0].textures._MainTex.texture: no texture is named 't'"},
        {"material property twice",
         R"({"materials": [{"name": "m", "shader": "s", "floats": {"_A": 1, "_A": 2}}], "scenes": [{"path": "a"}]})",
         ": materials[0].floats._A: the property is listed twice"},
        {"material colour of three", R"({"materials": [{"name": "m", "shader": "s", "colors": {"_C": [1, 1, 1]}}], "scenes": [{"path": "a"}]})",
         ": materials[0].colors._C: expected an array of 4 numbers"},
        {"material keyword with a space", R"({"materials": [{"name": "m", "shader": "s", "keywords": ["A B"]}], "scenes": [{"path": "a"}]})",
         ": materials[0].keywords[0]: a keyword name holds no spaces"},
        {"material names repeated",
         R"({"materials": [{"name": "m", "shader": "s"}, {"name": "m", "shader": "s"}], "scenes": [{"path": "a"}]})",
         ": materials[1].name: the name 'm' is used by an earlier material"},
        // Sprites and sprite renderers.
        {"sprite of a texture not described",
         R"({"sprites": [{"name": "s", "texture": "t", "rect": [0, 0, 1, 1]}], "scenes": [{"path": "a"}]})",
         ": sprites[0].texture: no texture is named 't'"},
        {"sprite without a rectangle",
         R"({"textures": [{"name": "t", "file": "x.png"}], "sprites": [{"name": "s", "texture": "t"}], "scenes": [{"path": "a"}]})",
         ": sprites[0].rect: the key is required"},
        {"sprite of zero width",
         R"({"textures": [{"name": "t", "file": "x.png"}], "sprites": [{"name": "s", "texture": "t", "rect": [0, 0, 0, 1]}], "scenes": [{"path": "a"}]})",
         ": sprites[0].rect: expected a position of 0 or more and a width and height above 0"},
        {"sprite at zero pixels per unit",
         R"({"textures": [{"name": "t", "file": "x.png"}], "sprites": [{"name": "s", "texture": "t", "rect": [0, 0, 1, 1], "pixelsPerUnit": 0}], "scenes": [{"path": "a"}]})",
         ": sprites[0].pixelsPerUnit: expected a number above 0"},
        {"sprite of an unknown mesh type",
         R"({"textures": [{"name": "t", "file": "x.png"}], "sprites": [{"name": "s", "texture": "t", "rect": [0, 0, 1, 1], "meshType": "Round"}], "scenes": [{"path": "a"}]})",
         ": sprites[0].meshType: unknown value 'Round' (expected one of: FullRect, Tight)"},
        {"sprite names repeated",
         R"({"textures": [{"name": "t", "file": "x.png"}], "sprites": [{"name": "s", "texture": "t", "rect": [0, 0, 1, 1]}, {"name": "s", "texture": "t", "rect": [0, 0, 1, 1]}], "scenes": [{"path": "a"}]})",
         ": sprites[1].name: the name 's' is used by an earlier sprite"},
        {"sprite renderer of a sprite not described",
         R"({"scenes": [{"path": "a", "objects": [{"name": "o", "spriteRenderer": {"sprite": "s"}}]}]})",
         ": scenes[0].objects[0].spriteRenderer.sprite: no sprite is named 's'"},
        {"sprite renderer of a material not described",
         R"({"textures": [{"name": "t", "file": "x.png"}], "sprites": [{"name": "s", "texture": "t", "rect": [0, 0, 1, 1]}], "scenes": [{"path": "a", "objects": [{"name": "o", "spriteRenderer": {"sprite": "s", "material": "m"}}]}]})",
         ": scenes[0].objects[0].spriteRenderer.material: no material is named 'm'"},
        {"sprite renderer without a sprite",
         R"({"scenes": [{"path": "a", "objects": [{"name": "o", "spriteRenderer": {}}]}]})",
         ": scenes[0].objects[0].spriteRenderer.sprite: the key is required"},
        {"sprite renderer also among the components",
         R"({"scenes": [{"path": "a", "objects": [{"name": "o", "components": ["SpriteRenderer"], "spriteRenderer": {"sprite": "s"}}]}]})",
         ": scenes[0].objects[0].spriteRenderer: the key adds the SpriteRenderer: leave it out of \"components\""},
        {"sprite renderer sorting order out of range",
         R"({"scenes": [{"path": "a", "objects": [{"name": "o", "spriteRenderer": {"sprite": "s", "sortingOrder": 40000}}]}]})",
         ": scenes[0].objects[0].spriteRenderer.sortingOrder: the value 40000 is outside -32768 to 32767"},
        {"mesh without positions", R"({"meshes": [{"name": "m"}], "scenes": [{"path": "a"}]})",
         ": meshes[0].positions: the key is required"},
        {"unknown primitive", R"({"meshes": [{"name": "m", "primitive": "cone"}], "scenes": [{"path": "a"}]})",
         ": meshes[0].primitive: unknown value 'cone' (expected one of: plane, box, sphere)"},
        {"primitive with vertices",
         R"({"meshes": [{"name": "m", "primitive": "box", "positions": [[0, 0, 0]]}], "scenes": [{"path": "a"}]})",
         ": meshes[0].positions: a primitive mesh builds its own vertices"},
        {"mesh normals not one per position",
         R"({"meshes": [{"name": "m", "positions": [[0, 0, 0], [1, 0, 0]], "normals": [[0, 0, 1]]}], "scenes": [{"path": "a"}]})",
         ": meshes[0].normals: expected one entry per position (2)"},
        {"mesh colour of three numbers",
         R"({"meshes": [{"name": "m", "positions": [[0, 0, 0]], "colors": [[1, 1, 1]]}], "scenes": [{"path": "a"}]})",
         ": meshes[0].colors[0]: expected an array of 4 numbers"},
        {"mesh index past the vertices",
         R"({"meshes": [{"name": "m", "positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "subMeshes": [{"indices": [0, 1, 3]}]}], "scenes": [{"path": "a"}]})",
         ": meshes[0].subMeshes[0].indices[2]: the value 3 is outside 0 to 2"},
        {"mesh triangles not whole",
         R"({"meshes": [{"name": "m", "positions": [[0, 0, 0], [1, 0, 0]], "subMeshes": [{"indices": [0, 1]}]}], "scenes": [{"path": "a"}]})",
         ": meshes[0].subMeshes[0].indices: expected a multiple of 3 indices for the topology"},
        {"mesh of an unknown topology",
         R"({"meshes": [{"name": "m", "positions": [[0, 0, 0]], "subMeshes": [{"topology": "Strip", "indices": []}]}], "scenes": [{"path": "a"}]})",
         ": meshes[0].subMeshes[0].topology: unknown value 'Strip' (expected one of: Triangles, Quads, Lines, LineStrip, Points)"},
        {"mesh cooking an unknown collision mesh",
         R"({"meshes": [{"name": "m", "positions": [[0, 0, 0]], "cookCollision": ["Convex", "Hull"]}], "scenes": [{"path": "a"}]})",
         ": meshes[0].cookCollision[1]: unknown value 'Hull' (expected one of: Convex, Triangles)"},
        {"mesh compression above 3",
         R"({"meshes": [{"name": "m", "positions": [[0, 0, 0]], "compression": 4}], "scenes": [{"path": "a"}]})",
         ": meshes[0].compression: the value 4 is outside 0 to 3"},
        {"mesh names repeated",
         R"({"meshes": [{"name": "m", "positions": []}, {"name": "m", "positions": []}], "scenes": [{"path": "a"}]})",
         ": meshes[1].name: the name 'm' is used by an earlier mesh"},
        // Text assets, script assets, prefabs and the resource table.
        {"text asset outside the folder", R"({"textAssets": [{"name": "t", "file": "../t.txt"}], "scenes": [{"path": "a"}]})",
         ": textAssets[0].file: expected a path relative to the description's folder, without \"..\""},
        {"text asset names repeated",
         R"({"textAssets": [{"name": "t", "file": "a"}, {"name": "t", "file": "b"}], "scenes": [{"path": "a"}]})",
         ": textAssets[1].name: the name 't' is used by an earlier text asset"},
        {"script asset without class",
         R"({"scriptAssets": [{"name": "c", "assembly": "Assembly-CSharp.dll"}], "scenes": [{"path": "a"}]})",
         ": scriptAssets[0].class: the key is required for a script component"},
        {"script asset without name", R"({"scriptAssets": [{"class": "C", "assembly": "Assembly-CSharp.dll"}], "scenes": [{"path": "a"}]})",
         ": scriptAssets[0].name: the key is required"},
        {"prefab with two roots", R"({"prefabs": [{"objects": [{"name": "a"}, {"name": "b"}]}], "scenes": [{"path": "a"}]})",
         ": prefabs[0].objects[1].parent: a prefab has one root: 'a' is already its root"},
        {"prefab with a missing parent",
         R"({"prefabs": [{"objects": [{"name": "a"}, {"name": "b", "parent": "c"}]}], "scenes": [{"path": "a"}]})",
         ": prefabs[0].objects[1].parent: no object of this prefab is named 'c'"},
        {"empty prefab", R"({"prefabs": [{"objects": []}], "scenes": [{"path": "a"}]})",
         ": prefabs[0].objects: expected an array of game objects, the root among them"},
        {"prefab names repeated",
         R"({"prefabs": [{"objects": [{"name": "a"}]}, {"objects": [{"name": "a"}]}], "scenes": [{"path": "a"}]})",
         ": prefabs[1].objects[0].name: the name 'a' is used by an earlier prefab"},
        {"prefab sprite renderer naming nothing",
         R"({"prefabs": [{"objects": [{"name": "a", "spriteRenderer": {"sprite": "s"}}]}], "scenes": [{"path": "a"}]})",
         ": prefabs[0].objects[0].spriteRenderer.sprite: no sprite is named 's'"},
        {"resource naming nothing", R"({"resources": {"GameConfig": "Config"}, "scenes": [{"path": "a"}]})",
         ": resources.GameConfig: no asset or prefab of the description is named 'Config'"},
        {"resource paths differing in case",
         R"({"textAssets": [{"name": "t", "file": "a"}], "resources": {"A/t": "t", "a/T": "t"}, "scenes": [{"path": "a"}]})",
         ": resources.a/T: the path is given twice (paths are told apart without case)"},
        {"resource of a number", R"({"resources": {"x": 1}, "scenes": [{"path": "a"}]})",
         ": resources.x: expected a string"},
        // A scene's probe grid.
        {"probe grid without counts", R"({"scenes": [{"path": "a", "lightProbes": {"origin": [0, 0, 0], "spacing": [1, 1, 1]}}]})",
         ": scenes[0].lightProbes.counts: the key is required"},
        {"probe grid of zero spacing",
         R"({"scenes": [{"path": "a", "lightProbes": {"origin": [0, 0, 0], "spacing": [1, 0, 1], "counts": [2, 2, 2]}}]})",
         ": scenes[0].lightProbes.spacing[1]: a spacing is positive"},
        {"probe grid of one layer",
         R"({"scenes": [{"path": "a", "lightProbes": {"origin": [0, 0, 0], "spacing": [1, 1, 1], "counts": [2, 1, 2]}}]})",
         ": scenes[0].lightProbes.counts[1]: the value 1 is outside 2 to 65536"},
        {"probe grid too large",
         R"({"scenes": [{"path": "a", "lightProbes": {"origin": [0, 0, 0], "spacing": [1, 1, 1], "counts": [100, 100, 100]}}]})",
         ": scenes[0].lightProbes.counts: a grid holds at most 65536 probes"},
    };
    // A row may hold more than one fault, and then the order of the parser's checks decides the
    // message. The row with sorting order 40000 also names a sprite that is not described, yet
    // expects the range message, so the value is checked before the name is looked up. Moving a
    // check in the parser can therefore change which message such a row gets.
    for (const MalformedCase& c : cases)
    {
        // Lasts until the end of this pass of the loop, so a label is attached only to failures of
        // its own row.
        SCOPED_TRACE(c.label);
        // A new description and error string for each row, so that no row can pass on something an
        // earlier one left behind.
        GameDescription d;
        std::string error;
        // The non-fatal form lets the remaining rows run after one has failed, which shows the
        // full extent of a change in the parser in a single run.
        EXPECT_FALSE(ParseGameDescription(c.text, "game.json", d, error));
        // A null message marks the rows for an unknown setting or object key, where the list of
        // known keys is long. They are only searched for the start of that list. The test
        // AnUnknownKeyListsTheKnownOnes parses the same two texts and looks at the message more
        // closely.
        if (c.message != nullptr)
            EXPECT_EQ(error, std::string("game.json") + c.message);
        else
            EXPECT_NE(error.find("unknown key (expected one of: "), std::string::npos) << error;
        // A refused description leaves nothing half-read behind.
        EXPECT_TRUE(d.scenes.empty());
    }
}

// One chain of 200000 parents, listed leaf first: a check that walked each
// object's chain anew would take some 10^10 steps.
TEST(GameDescription, ALongChainOfParentsIsAccepted)
{
    // Object i names object i + 1 as its parent, and the last one, o199999, is the root. Every
    // parent is thus listed after its child, so names can only be resolved once the object list
    // has been read.
    const int count = 200000;
    // One formatted write an object, in place: the text is several megabytes.
    std::string objects(static_cast<size_t>(count) * 48, ' ');
    // Counts the characters written so far and is also the position of the next write.
    size_t length = 0;
    for (int i = 0; i < count; ++i)
    {
        // Space left in the buffer, including the byte that snprintf needs for its terminator. At
        // 48 bytes an object there is some to spare: the longest entry, with names such as o199998
        // and o199999, takes 41 characters plus the terminator.
        const size_t room = objects.size() - length;
        // The last object gets a shorter format, without a parent, as it is the root, and without
        // the comma, which would leave the JSON list with a trailing separator.
        const int written = i + 1 < count
                                ? std::snprintf(&objects[length], room, R"({"name": "o%d", "parent": "o%d"},)", i, i + 1)
                                : std::snprintf(&objects[length], room, R"({"name": "o%d"})", i);
        // snprintf returns a negative number on failure, and the full length it wanted when the
        // text did not fit. Both must be ruled out before the result is added to the length, or
        // the next write would start in the wrong place.
        ASSERT_TRUE(written > 0 && static_cast<size_t>(written) < room);
        // Moves on by the characters alone, without the terminator, so the next entry overwrites
        // the NUL and the pieces join without a gap.
        length += static_cast<size_t>(written);
    }
    // Cuts off the unused blanks and the terminator of the last write. Left in, that NUL would
    // become part of the document, since the string is passed on with its full size.
    objects.resize(length);
    GameDescription d;
    std::string error;
    // There is no time limit in the test itself. A check of the parents that is quadratic in the
    // chain's length would still end in the same result, and would show only as a very long run.
    ASSERT_TRUE(ParseGameDescription(SceneWithObjects(objects), "game.json", d, error)) << error;
    EXPECT_EQ(d.scenes[0].objects.size(), static_cast<size_t>(count));
    // Objects keep the order of the text and are not sorted with parents first: the leaf o0 is
    // still at index 0.
    EXPECT_EQ(d.scenes[0].objects[0].parent, "o1");
}

// Reads one texture with only its name and file and one with every option given, so that each
// default has a differing value next to it. Named formats and modes arrive as numbers.
TEST(GameDescription, TexturesTakeTheirDefaultsAndNamedModes)
{
    GameDescription d;
    std::string error;
    // The textures are not used by a material or sprite, which the parser accepts. The image files
    // need not exist either, as the parse succeeds with paths that are made up for the test.
    ASSERT_TRUE(ParseGameDescription(R"({"textures": [
        {"name": "ship", "file": "art/ship.png"},
        {"name": "sky", "file": "sky.png", "format": "RGB565", "mipMaps": true, "readable": true,
         "filterMode": "Point", "wrapMode": "MirrorOnce", "stream": true}],
        "scenes": [{"path": "a"}]})",
                                     "game.json", d, error))
        << error;
    ASSERT_EQ(d.textures.size(), 2u);
    const TextureDescription& ship = d.textures[0];
    EXPECT_EQ(ship.file, "art/ship.png");
    // The values an omitted option takes: format 4, filter mode 1, wrap mode 1 and the three flags
    // off. They are joined in a single condition, so a failure tells that one of them differs but
    // not which.
    EXPECT_TRUE(ship.format == 4 && !ship.mipMaps && !ship.readable && ship.filterMode == 1 && ship.wrapMode == 1 &&
                !ship.stream);
    const TextureDescription& sky = d.textures[1];
    // The number stored for a format is not its place in the list that the error message prints:
    // RGB565 is sixth there and is stored as 7. Point gives filter mode 0 and MirrorOnce wrap mode
    // 3, both different from the defaults above.
    EXPECT_TRUE(sky.format == 7 && sky.mipMaps && sky.readable && sky.filterMode == 0 && sky.wrapMode == 3 &&
                sky.stream);
    EXPECT_EQ(d.baseFolder, "");
}

// Compares a material that gives only its name and shader with one that fills in its properties,
// then checks that a value out of range for the lighting flags is refused.
TEST(GameDescription, MaterialsTakeTheirValuesAndDefaults)
{
    GameDescription d;
    std::string error;
    // The texture Ship has to be described as well, because a material that names a texture not in
    // the description is refused. Its slot gives a scale but no offset, so the offset's default
    // can be checked separately.
    ASSERT_TRUE(ParseGameDescription(R"({"textures": [{"name": "Ship", "file": "s.png"}], "materials": [
            {"name": "Plain", "shader": "Sprites/Default"},
            {"name": "Full", "shader": "Sprites/Default", "floats": {"_F": 0.5}, "colors": {"_C": [1, 0, 0, 1]},
             "textures": {"_MainTex": {"texture": "Ship", "scale": [2, 3]}}, "keywords": ["K"], "renderQueue": 3000,
             "lightmapFlags": 1}],
        "scenes": [{"path": "a"}]})",
                                     "game.json", d, error))
        << error;
    ASSERT_EQ(d.materials.size(), 2u);
    // Without the key the render queue is -1, a value apart from the 3000 that the second material
    // asks for.
    EXPECT_EQ(d.materials[0].renderQueue, -1);
    EXPECT_TRUE(d.materials[0].floats.empty() && d.materials[0].textures.empty());
    // Refers to an element inside the parsed description. The last parse of this test writes to
    // the same description, so this reference must not be used after it.
    const MaterialDescription& full = d.materials[1];
    // Properties are kept as pairs of name and value. The call to at() throws on an empty list,
    // which the test framework reports as a failure, so no size check is needed before it.
    EXPECT_EQ(full.floats.at(0).second, 0.5f);
    EXPECT_EQ(full.colors.at(0).second[0], 1.0f);
    ASSERT_EQ(full.textures.size(), 1u);
    EXPECT_EQ(full.textures[0].texture, "Ship");
    // Index 1 is the second number of [2, 3]. The offset, which the text leaves out, is checked on
    // the next line to be 0.
    EXPECT_EQ(full.textures[0].scale[1], 3.0f);
    EXPECT_EQ(full.textures[0].offset[0], 0.0f);
    EXPECT_EQ(full.keywords, std::vector<std::string>{"K"});
    EXPECT_EQ(full.renderQueue, 3000);
    // GI flags: emission black unless the description says otherwise.
    EXPECT_EQ(d.materials[0].lightmapFlags, 4);
    // A value in the text replaces the default of 4 and is not combined with it; combining the two
    // would give 5.
    EXPECT_EQ(full.lightmapFlags, 1);
    // Only the refusal of 8 is checked, not its message. This stays at the end of the test because
    // it parses into the description that the checks above have been reading.
    EXPECT_FALSE(ParseGameDescription(
        R"({"materials": [{"name": "M", "shader": "S", "lightmapFlags": 8}], "scenes": [{"path": "a"}]})", "g.json", d,
        error));
}

// Checks the lists of known keys that the malformed table only searches for, once in full for an
// object and once by its beginning for the player settings.
TEST(GameDescription, AnUnknownKeyListsTheKnownOnes)
{
    GameDescription d;
    std::string error;
    // The key "positon" lacks a letter. It has to stay that way, since with the right spelling the
    // object would be valid and the parse would succeed.
    EXPECT_FALSE(ParseGameDescription(SceneWithObjects(R"({"name": "a", "positon": [0, 0, 0]})"), "g.json", d, error));
    // Compares the full list, so a new object key, or a change in the order of the keys, has to be
    // entered here as well.
    EXPECT_EQ(error, "g.json: scenes[0].objects[0].positon: unknown key (expected one of: name, parent, position, "
                     "rotation, eulerAngles, scale, active, layer, tag, dontDestroyOnLoad, components, camera, spriteRenderer, "
                     "rectTransform, realtimeGI, giSystem, giTexelsPerUnit)");
    // The known key is productName. A difference in case alone makes the key unknown, so keys are
    // matched exactly.
    EXPECT_FALSE(
        ParseGameDescription(R"({"playerSettings": {"productname": "x"}, "scenes": [{"path": "a"}]})", "g.json", d, error));
    // rfind with a start position of 0 can match only at the beginning of the text, which makes
    // this a test for a prefix. Just the first known setting is fixed by it, so settings added
    // further down the list do not break the test.
    EXPECT_EQ(error.rfind("g.json: playerSettings.productname: unknown key (expected one of: productName, ", 0), 0u)
        << error;
}

// Covers the three ways in which reading the file itself fails, before there is any text to parse.
// Each has its own message, which starts with the path passed in. The paths are those of a POSIX
// system.
TEST(GameDescription, FilesThatCannotBeReadNameTheirPath)
{
    GameDescription d;
    std::string error;
    // The folder does not exist, so opening the file is the step that fails.
    EXPECT_FALSE(LoadGameDescription("/nonexistent/game.json", d, error));
    EXPECT_EQ(error, "/nonexistent/game.json: the description cannot be opened");
    // An endless file is refused at the size limit.
    EXPECT_FALSE(LoadGameDescription("/dev/zero", d, error));
    // The limit is 64 x 1024 x 1024 = 67108864 bytes. The device /dev/zero never reports an end of
    // file, so the loader has to stop by counting what it reads; waiting for the end would not
    // return.
    EXPECT_EQ(error, "/dev/zero: the description is larger than 67108864 bytes");
    // A directory can be opened for reading on Linux, but reading from it fails. The message
    // therefore says that the description cannot be read, not that it cannot be opened.
    EXPECT_FALSE(LoadGameDescription("/", d, error));
    EXPECT_EQ(error, "/: the description cannot be read");
}
} // namespace

// Each primitive's triangles face the way their normals point (outwards),
// the normals are unit length, and the second coordinates of different faces
// do not overlap.
TEST(GameDescription, PrimitiveMeshesFaceOutwardsWithSeparateSecondCoordinates)
{
    // One mesh of each primitive, in the order that the expected values below are listed in. The
    // box also asks for both kinds of collision mesh and the sphere for compression, which the
    // last checks of the test look at.
    const char* const text = R"({"meshes": [{"name": "p", "primitive": "plane"}, {"name": "b", "primitive": "box",
                                              "cookCollision": ["Convex", "Triangles"]},
                                             {"name": "s", "primitive": "sphere", "compression": 1}],
                                "scenes": [{"path": "a"}]})";
    GameDescription d;
    std::string error;
    ASSERT_TRUE(ParseGameDescription(text, "game.json", d, error)) << error;
    ASSERT_EQ(d.meshes.size(), 3u);
    // The plane has one face of 4 corners. The box has 6 x 4 = 24, as its faces share no vertices.
    // The sphere is a grid of 24 by 16 facets, which needs 25 by 17 points, 425 in all.
    const size_t expectedVertices[3] = {4, 24, 17 * 25};
    for (size_t m = 0; m < 3; ++m)
    {
        const MeshDescription& mesh = d.meshes[m];
        SCOPED_TRACE(mesh.name);
        // Positions are a flat list of floats, three to a vertex, so the vertex count is a third
        // of its size.
        const size_t n = mesh.positions.size() / 3;
        EXPECT_EQ(n, expectedVertices[m]);
        // Normals also take three floats a vertex, and both sets of texture coordinates take two.
        // These checks are fatal because the loops below index the lists by vertex without looking
        // at their sizes again.
        ASSERT_EQ(mesh.normals.size(), n * 3);
        ASSERT_EQ(mesh.uv.size(), n * 2);
        ASSERT_EQ(mesh.uv2.size(), n * 2);
        ASSERT_EQ(mesh.subMeshes.size(), 1u);
        const std::vector<uint32_t>& indices = mesh.subMeshes[0].indices;
        // The triangle loop reads two indices beyond each start, so a count that is not a multiple
        // of 3 would take it past the end.
        ASSERT_EQ(indices.size() % 3, 0u);
        // Component k of vertex i in a list with three floats a vertex: vertex 2 with k = 1 is
        // element 7. It suits positions and normals but not the texture coordinates, which come in
        // pairs. Widening to double keeps rounding small in the products and sums below. The index
        // is not checked.
        auto at = [&](const std::vector<float>& list, uint32_t i, int k) { return double(list[i * 3 + k]); };
        for (size_t v = 0; v < n; ++v)
        {
            const double length = std::sqrt(at(mesh.normals, uint32_t(v), 0) * at(mesh.normals, uint32_t(v), 0) +
                                            at(mesh.normals, uint32_t(v), 1) * at(mesh.normals, uint32_t(v), 1) +
                                            at(mesh.normals, uint32_t(v), 2) * at(mesh.normals, uint32_t(v), 2));
            // The normals are stored as floats, so their length comes only near to 1.
            EXPECT_NEAR(length, 1.0, 1e-5);
            for (int k = 0; k < 2; ++k)
            {
                // The second coordinates have to lie within the unit square. That they also do not
                // overlap is checked for the box after this loop.
                EXPECT_GE(mesh.uv2[v * 2 + k], 0.0f);
                EXPECT_LE(mesh.uv2[v * 2 + k], 1.0f);
            }
        }
        // Sums the triangles of one mesh and starts again from zero for the next.
        double area = 0.0;
        for (size_t t = 0; t < indices.size(); t += 3)
        {
            // Two edges from the triangle's first corner, their cross product, and the sum of its
            // corner normals. The sum has to start at zero for each triangle.
            double e1[3], e2[3], cross[3], normal[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k)
            {
                e1[k] = at(mesh.positions, indices[t + 1], k) - at(mesh.positions, indices[t], k);
                e2[k] = at(mesh.positions, indices[t + 2], k) - at(mesh.positions, indices[t], k);
                // The corner normals are added but not averaged, because only the sign of the dot
                // product below is used. On the sphere the three differ, and their sum points
                // roughly along the middle of the triangle.
                for (int corner = 0; corner < 3; ++corner)
                    normal[k] += at(mesh.normals, indices[t + size_t(corner)], k);
            }
            // The direction of the cross product follows from the order of the three indices, and
            // its length is twice the triangle's area. Edges (1, 0, 0) and (0, 1, 0) give (0, 0,
            // 1), which stands for an area of 0.5. Swapping two indices would turn it round.
            cross[0] = e1[1] * e2[2] - e1[2] * e2[1];
            cross[1] = e1[2] * e2[0] - e1[0] * e2[2];
            cross[2] = e1[0] * e2[1] - e1[1] * e2[0];
            // Above zero means that the winding and the normals agree. A triangle without area
            // gives exactly 0 and fails too, so collapsed triangles at the sphere's poles would be
            // caught. The number printed on failure is the position of the triangle's first index,
            // three times its own number.
            EXPECT_GT(cross[0] * normal[0] + cross[1] * normal[1] + cross[2] * normal[2], 0.0) << t;
            area += 0.5 * std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
        }
        // Areas worked out by hand: 1, 6, and just under 4 pi 0.5^2 (24 x 16
        // facets lose about 1%); two triangles a face or facet, one at the
        // poles.
        const double expectedArea[3] = {1.0, 6.0, 3.14159265358979};
        // The sphere's two rows at the poles have 24 triangles each and the 14 rows between them
        // 48 each: 48 + 672 = 720, which is 2 x 24 x 15.
        const size_t expectedTriangles[3] = {2, 12, 2 * 24 * 15};
        EXPECT_EQ(indices.size() / 3, expectedTriangles[m]);
        // The sphere is given more room because its flat facets lie inside the true surface: a
        // loss of about 1% of 3.14 is some 0.03, just within 0.04. The plane and the box are exact
        // but for rounding.
        EXPECT_NEAR(area, expectedArea[m], m == 2 ? 0.04 : 1e-5);
        // The tolerance above would also let a sphere through that is too large. Facets with their
        // corners on the sphere cannot have more area than the sphere itself, so the upper side is
        // held to rounding alone.
        EXPECT_LE(area, expectedArea[m] + 1e-5);
    }
    // The box's faces: second coordinates in six regions that do not overlap.
    const MeshDescription& box = d.meshes[1];
    // Visits each pair of faces once, 6 x 5 / 2 = 15 pairs. A face is not compared with itself, as
    // it would always overlap.
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
        {
            // Eight floats a face, four vertices with two coordinates each. This relies on the box
            // storing its 24 vertices face by face; with another order the rectangles below would
            // mix corners of different faces.
            const float* ra = &box.uv2[size_t(a) * 8];
            const float* rb = &box.uv2[size_t(b) * 8];
            // Elements 0 and 1 are the face's first corner, 4 and 5 its third, which lies
            // diagonally opposite when the corners run around the face. Those two are enough to
            // span the rectangle, and min and max allow for faces laid out mirrored or turned.
            const float aMinX = std::min(ra[0], ra[4]), aMaxX = std::max(ra[0], ra[4]);
            const float aMinY = std::min(ra[1], ra[5]), aMaxY = std::max(ra[1], ra[5]);
            const float bMinX = std::min(rb[0], rb[4]), bMaxX = std::max(rb[0], rb[4]);
            const float bMinY = std::min(rb[1], rb[5]), bMaxY = std::max(rb[1], rb[5]);
            // Two rectangles are apart when one ends before the other begins along at least one
            // axis. Touching edges pass because the comparison includes equality. The two face
            // numbers are printed to tell which pair overlaps.
            EXPECT_TRUE(aMaxX <= bMinX || bMaxX <= aMinX || aMaxY <= bMinY || bMaxY <= aMinY) << a << " " << b;
        }
    // The sphere's compression level comes through as given, so naming a primitive does not stop
    // the mesh's other options from being read.
    EXPECT_EQ(d.meshes[2].compression, 1);
    // The box, which asks for both collision meshes, gets the value 6, and the plane, which asks
    // for none, gets 0 on the next line. The text sets no such number itself; it follows from the
    // "cookCollision" list.
    EXPECT_EQ(d.meshes[1].usageFlags, 6);
    EXPECT_EQ(d.meshes[0].usageFlags, 0);
}
