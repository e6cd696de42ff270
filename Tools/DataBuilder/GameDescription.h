// The description of a game that the data builder turns into a Data folder:
// the player settings, the time settings, the boot options and the scenes of
// the build in build order, each with its named game objects (pose, parent,
// active flag, layer, extra components) and the objects that survive scene
// loads. It is read from JSON text (see ParseGameDescription for the keys).
#pragma once

#include "Platform/AudioStudio/BankFile.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace databuilder
{
// The tag that marks the objects the game keeps alive across scene loads.
// Nothing in the stored data says "don't destroy on load": a game's scripts
// ask for it at run time. The builder tags those objects with this user tag
// (number 20000), by which a player without the game's scripts can find
// them.
extern const char kSurvivorTagName[];

// One value given for a field of a settings object, checked against the
// field's kind when the description is parsed.
struct SettingValue
{
    enum Kind
    {
        kBool,
        kInt,
        kFloat,
        kString,
    };
    std::string key;
    Kind kind = kInt;
    bool boolValue = false;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

struct ScriptFieldMember;

// A value given for a serialized field of a script, as the description
// holds it; whether it suits the field's type is checked against the class
// when the builder sets it.
struct ScriptFieldValue
{
    enum Kind
    {
        kNull,
        kBool,
        kNumber,
        kString,
        kArray,
        kObject,
    };
    Kind kind = kNull;
    bool boolValue = false;
    double number = 0.0;
    // Set for a number written without fraction or exponent that fits 64
    // bits; integer holds it exactly.
    bool isInteger = false;
    int64_t integer = 0;
    std::string text;
    // kArray: the elements in order.
    std::vector<ScriptFieldValue> elements;
    // kObject: the members in the given order (names unique).
    std::vector<ScriptFieldMember> members;
};

// A field name and its value.
struct ScriptFieldMember
{
    std::string name;
    ScriptFieldValue value;
};

// The deepest nesting of arrays and objects that a field value may have.
const int kMaxScriptFieldValueDepth = 16;

// A script component: the managed class it runs, by assembly file name,
// namespace (empty for none) and class name, and the values of its
// serialized fields that differ from what the class's constructor gives.
// Components are ordered by class alone: the values are not part of it.
struct ScriptComponentDescription
{
    std::string assembly;
    std::string namespaze;
    std::string className;
    // By field name, in the given order.
    std::vector<ScriptFieldMember> fields;
    // The component's enabled state as stored ("enabled", true when not
    // given).
    bool enabled = true;

    bool operator<(const ScriptComponentDescription& other) const
    {
        if (assembly != other.assembly)
            return assembly < other.assembly;
        if (namespaze != other.namespaze)
            return namespaze < other.namespaze;
        return className < other.className;
    }
};

struct GameObjectDescription
{
    std::string name;
    // The name of the parent game object in the same scene; empty for a root.
    std::string parent;
    float position[3] = {0.0f, 0.0f, 0.0f};
    // A unit quaternion (x, y, z, w).
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    bool active = true;
    int32_t layer = 0;
    // A built-in tag name ("MainCamera", "Player", ...) or one of the
    // description's tags; empty for untagged.
    std::string tag;
    // A root object that the game keeps alive across scene loads. It is
    // stored with the tag kSurvivorTagName.
    bool dontDestroyOnLoad = false;
    // Realtime GI ("realtimeGI"): the object's mesh renderer is precomputed
    // into the system named "giSystem" (all unnamed ones share one) at
    // "giTexelsPerUnit" output texels a unit (0.01 to 64).
    bool realtimeGI = false;
    std::string giSystem;
    float giTexelsPerUnit = 2.0f;
    // Engine component classes added after the Transform, in order.
    std::vector<std::string> components;
    // Script components added after the engine components, in order.
    std::vector<ScriptComponentDescription> scripts;
    // Field values of engine components: a "components" entry {"class":
    // name, "fields": {...}} (the class is added like a plain name) and the
    // "camera" key (the Camera's fields). Each holds the class name and the
    // fields object as JSON text, checked by the builder against the class's
    // serialized fields.
    struct EngineComponentFields
    {
        std::string className;
        std::string fieldsJSON;
    };
    std::vector<EngineComponentFields> componentFields;
    // The "rectTransform" object: the object's transform is a RectTransform
    // placed by anchors, pivot, size delta and anchored position (the last
    // in place of the position's x and y).
    bool hasRectTransform = false;
    struct RectTransformDescription
    {
        float anchorMin[2] = {0.5f, 0.5f};
        float anchorMax[2] = {0.5f, 0.5f};
        float pivot[2] = {0.5f, 0.5f};
        float sizeDelta[2] = {100.0f, 100.0f};
        float anchoredPosition[2] = {0.0f, 0.0f};
    } rectTransform;
    // The "spriteRenderer" object: the object gets a SpriteRenderer.
    bool hasSpriteRenderer = false;
    struct SpriteRendererDescription
    {
        // The name of a sprite of the description.
        std::string sprite;
        float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        bool flipX = false;
        bool flipY = false;
        // The sorting layer's unique id (0: the default layer) and the order
        // within it.
        int32_t sortingLayer = 0;
        int32_t sortingOrder = 0;
        // 0 simple, 1 sliced, 2 tiled; size is used by the last two.
        int32_t drawMode = 0;
        float size[2] = {1.0f, 1.0f};
        // The name of a material of the description; empty for the built-in
        // "Sprites-Default".
        std::string material;
    } spriteRenderer;
};

struct SceneDescription
{
    // The scene's path in the build settings ("Assets/Scenes/Title.dorod").
    std::string path;
    std::vector<GameObjectDescription> objects;
    // The scene's render settings as JSON text ("renderSettings", field
    // names and values; references may name the shared assets), empty for
    // the engine's defaults.
    std::string renderSettingsJSON;
    // The scene's light probes on a grid ("lightProbes": "origin",
    // "spacing", "counts"); none without the key.
    struct LightProbeGrid
    {
        bool present = false;
        float origin[3] = {0, 0, 0};
        float spacing[3] = {1, 1, 1};
        int32_t counts[3] = {2, 2, 2};
    } lightProbes;
};

// A 2D texture asset of the build, stored in "sharedassets0.assets" (it
// loads with the first scene) and listed in that file's PreloadData. Its
// pixels come from a PNG file (any colour type and depth, decoded to 8-bit
// RGBA), converted to the stored format.
struct TextureDescription
{
    // The asset's name, unique among the textures.
    std::string name;
    // The image file, relative to the description's folder.
    std::string file;
    // The stored TextureFormat: Alpha8 (1), ARGB4444 (2), RGB24 (3), RGBA32
    // (4), ARGB32 (5), RGB565 (7) or RGBA4444 (13).
    int32_t format = 4;
    bool mipMaps = false;
    // Readable textures keep their pixels in memory after the upload.
    bool readable = false;
    // 0 point, 1 bilinear, 2 trilinear.
    int32_t filterMode = 1;
    // All three axes: 0 repeat, 1 clamp, 2 mirror, 3 mirror once.
    int32_t wrapMode = 1;
    // The pixels go to "sharedassets0.assets.resS" and the texture refers to
    // them (m_StreamData) instead of holding them.
    bool stream = false;
};

// A material asset of the build, stored in "sharedassets0.assets" after the
// textures. Its shader is a built-in shader named by its ShaderLab name; the
// builder refuses a shader it does not have and a property the shader does
// not declare with the value's type (floats: Float or Range; colours: Color
// or Vector; textures: a texture property).
struct MaterialTextureValue
{
    // The shader's texture property.
    std::string property;
    // The name of a texture of the description; empty for none.
    std::string texture;
    float scale[2] = {1.0f, 1.0f};
    float offset[2] = {0.0f, 0.0f};
};

struct MaterialDescription
{
    // The asset's name, unique among the materials.
    std::string name;
    std::string shader;
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, std::array<float, 4>>> colors;
    std::vector<MaterialTextureValue> textures;
    std::vector<std::string> keywords;
    // -1: the shader's queue.
    int32_t renderQueue = -1;
    // The material's GI flags (m_LightmapFlags): 1 realtime emissive, 2
    // baked emissive, 4 emission black (the default).
    int32_t lightmapFlags = 4;
};

// A sprite asset of the build, stored in "sharedassets0.assets" after the
// materials: a rectangle of one of the description's textures.
struct SpriteDescription
{
    // The asset's name, unique among the sprites.
    std::string name;
    std::string texture;
    // x, y, width, height in pixels of the texture (y up from the bottom).
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Normalized within the rectangle.
    float pivot[2] = {0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    // Left, bottom, right, top, in pixels.
    float border[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // 0 full rectangle, 1 tight.
    int32_t meshType = 1;
};

// A font asset of the build, stored in "sharedassets0.assets" after the
// sprites with its texture and its material (the built-in text shader over
// the font texture). Its file is a font that a system package installs.
struct FontDescription
{
    // The asset's name, unique among the fonts.
    std::string name;
    // An absolute path under "/usr/share/fonts/", without "..".
    std::string file;
    int32_t size = 16;
    // Dynamic fonts carry the file's bytes and render glyphs as they are
    // needed; static ones carry a character table of printable ASCII baked
    // at the size.
    bool dynamic = true;
    // Names of other fonts of the description, tried in order for
    // characters this one lacks.
    std::vector<std::string> fallbacks;
};

// A mesh asset of the build, stored in "sharedassets0.assets" after the
// sprites through the mesh's own serialization. Every per-vertex list that
// is given has one entry per position; a sub-mesh's indices are below the
// vertex count and fit its topology.
struct MeshSubMeshDescription
{
    // The stored MeshTopology: 0 triangles, 2 quads, 3 lines, 4 line strip,
    // 5 points.
    int32_t topology = 0;
    std::vector<uint32_t> indices;
};

struct MeshDescription
{
    // The asset's name, unique among the meshes.
    std::string name;
    // Three numbers a vertex for positions and normals, two for texture
    // coordinates, four (0 to 1) for colours.
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> uv;
    // The second texture coordinates (two numbers a vertex), as a primitive
    // lays them out: each face in a region of its own.
    std::vector<float> uv2;
    std::vector<float> colors;
    std::vector<MeshSubMeshDescription> subMeshes;
    // 0 stores the vertices as they are; 1 to 3 quantise them (3 most).
    int32_t compression = 0;
    // Readable meshes keep their vertices in memory after the upload.
    bool readable = true;
    // The mesh usage flags: "cookCollision" names "Convex" (0x2) and
    // "Triangles" (0x4), the collision meshes 3D physics cooks at load.
    int32_t usageFlags = 0;
};

// A text asset of the build: the bytes of a file, stored whole in a
// TextAsset in "sharedassets0.assets".
struct TextAssetDescription
{
    // The asset's name, unique among the text assets.
    std::string name;
    // The file, relative to the description's folder.
    std::string file;
};

// An audio clip: a WAV or Ogg Vorbis file, relative to the description's
// folder, stored in a sample-bank container in "sharedassets0.resource".
// loadType 0 decompresses on load, 1 keeps it compressed in memory, 2
// streams it.
struct AudioClipDescription
{
    std::string name;
    std::string file;
    int32_t loadType = 0;
    bool preload = true;
    bool background = false;
    bool legacy3D = false;
};

// An animation clip: its own JSON file (AnimationClipAssets.h).
// An entry of "avatars": its name, unique among the avatars, and the
// entry's whole JSON text, which AvatarAssets.h reads and checks.
struct AvatarAssetDescription
{
    std::string name;
    std::string json;
};

struct AnimationClipAssetDescription
{
    // The clip's name, unique among the clips; the file's "name" says the same.
    std::string name;
    // The file, relative to the description's folder.
    std::string file;
};

// A script-class asset (a ScriptableObject of the game's classes) of the
// build, stored in "sharedassets0.assets" with its script and field values.
struct ScriptAssetDescription
{
    // The asset's name, unique among the script assets.
    std::string name;
    ScriptComponentDescription script;
};

// A prefab: a hierarchy of game objects written like a scene's objects, with
// exactly one root, stored in "sharedassets0.assets". It is named by its
// root; references in its fields may name its own objects and the assets.
struct PrefabDescription
{
    std::vector<GameObjectDescription> objects;
    // The index of the root in objects.
    size_t root = 0;
    const std::string& GetName() const { return objects[root].name; }
};

// An entry of the resource table: a path that the game's resource loads
// name, and the name of the asset or prefab (every asset of that name).
struct ResourceDescription
{
    std::string path;
    std::string asset;
};

// A bank of the audio middleware's stand-in: its name and its buses, each a
// path with the names of the effects on its channel group, in order.
struct AudioBusDescription
{
    std::string path;
    std::vector<std::string> effects;
};

struct AudioBankDescription
{
    std::string name;
    std::vector<AudioBusDescription> buses;
};

// A bank file of the audio studio written to "Raw/<file>" in the Data
// folder: its buses and events as the bank stores them, and its samples'
// source files (relative to the description's folder; ".ogg" files are Ogg
// Vorbis, others WAV), read when the folder is built.
struct AudioBankFileDescription
{
    std::string file;
    audiostudio::BankData data;
    std::vector<std::string> sampleFiles;
};

struct GameDescription
{
    std::vector<SettingValue> playerSettings;
    std::vector<SettingValue> timeSettings;
    // The "graphicsAPIs" list, in order, as the build settings store it
    // (OpenGLES2 8, OpenGLES3 11, Metal 16); Metal then OpenGL ES 3 when
    // absent (the APIs the builder compiles shader programs for).
    std::vector<int32_t> graphicsAPIs;
    // The user tags, numbered in this order after the survivor tag.
    std::vector<std::string> tags;
    // The names of the user layers from 8 on, in this order (an empty name
    // leaves its layer unnamed).
    std::vector<std::string> layers;
    // "boot.config" lines, key and value, in the given order.
    std::vector<std::pair<std::string, std::string>> bootConfig;
    // The audio middleware's banks for its stand-in, written to
    // "audiobanks.txt" (see AudioBankDescription).
    std::vector<AudioBankDescription> audioBanks;
    // The "audio" key's bank files (see AudioBankFileDescription).
    std::vector<AudioBankFileDescription> audio;
    // Whether the serialized files store their type trees.
    bool typeTrees = false;
    // The "graphicsSettings" and "qualitySettings" sections as JSON object
    // text (empty when absent): serialized field names of the class with
    // their values, checked and read by the builder through the class's own
    // JSON reading.
    std::string graphicsSettingsJSON;
    std::string qualitySettingsJSON;
    // The "physics2DSettings" section: Physics2DSettings fields (gravity,
    // iterations, the switches, the layer collision matrix).
    std::string physics2DSettingsJSON;
    std::string physicsSettingsJSON;
    // The "networkSettings" section: NetworkManager fields ("m_DebugLevel",
    // "m_Sendrate").
    std::string networkSettingsJSON;
    // The "audioSettings" section: AudioManager fields under their stored
    // names ("m_Volume", "Default Speaker Mode", "m_DSPBufferSize", ...).
    std::string audioSettingsJSON;
    // The "connectSettings" section: DorodConnectSettings fields (the test
    // mode and URLs of the analytics client, the service records).
    std::string connectSettingsJSON;
    // In build order: scene i becomes "level<i>" with "sharedassets<i>.assets".
    std::vector<SceneDescription> scenes;
    std::vector<TextureDescription> textures;
    std::vector<MaterialDescription> materials;
    std::vector<SpriteDescription> sprites;
    std::vector<FontDescription> fonts;
    std::vector<MeshDescription> meshes;
    std::vector<TextAssetDescription> textAssets;
    std::vector<AudioClipDescription> audioClips;
    // The audio mixers (AudioMixerAssets.h), each its name and JSON text.
    std::vector<AvatarAssetDescription> audioMixers;
    std::vector<AnimationClipAssetDescription> animationClips;
    // Each its own JSON file too (AnimatorControllerAssets.h), after the clips.
    std::vector<AnimationClipAssetDescription> animatorControllers;
    // After the controllers: the avatars an animator's "m_Avatar" names.
    std::vector<AvatarAssetDescription> avatars;
    std::vector<ScriptAssetDescription> scriptAssets;
    std::vector<PrefabDescription> prefabs;
    // In the given order.
    std::vector<ResourceDescription> resources;
    // The folder that the textures' files are relative to: the description
    // file's own (LoadGameDescription), else empty for the working folder.
    std::string baseFolder;
};

// Parses and checks a description. The JSON text may carry comments. On
// failure answers false with error set to one line that names the source
// (sourceName), and either the line, column and byte offset of a syntax error
// with the parser's own text, or the path of the offending key
// ("scenes[1].objects[0].parent: ..."). Top-level keys: "playerSettings",
// "time", "bootConfig", "audioBanks", "audio" (bank files under "Raw"), "tags", "layers", "typeTrees", "graphicsSettings", "audioSettings", "audioClips",
// "graphicsAPIs" (the rendering APIs in the order the player tries them:
// "OpenGLES2", "OpenGLES3" or "Metal", at most 16),
// "qualitySettings", "textures", "materials", "sprites", "scenes" (required,
// at least one scene). A sprite is {"name", "texture", "rect": [x, y, width,
// height] (pixels), "pivot": [x, y], "pixelsPerUnit", "border": [left,
// bottom, right, top], "meshType": "FullRect" or "Tight"}; its texture must
// be one of the description's. A game object's "spriteRenderer" is
// {"sprite", "color", "flipX", "flipY", "sortingLayer", "sortingOrder",
// "drawMode": "Simple", "Sliced" or "Tiled", "size", "material"}, naming a
// sprite and a material of the description. A material is {"name", "shader", "floats": {property: number},
// "colors": {property: [r, g, b, a]}, "textures": {property: {"texture":
// name, "scale": [x, y], "offset": [x, y]}}, "keywords": [names],
// "renderQueue": integer, "lightmapFlags": 0 to 7}; its textures must name textures of the
// description. A font is {"name", "file", "size" (1 to 500), "dynamic",
// "fallbacks": [names of other fonts]}.
// A mesh is {"name", "positions": [[x, y, z], ...], "normals",
// "uv": [[u, v], ...], "colors": [[r, g, b, a], ...], "subMeshes":
// [{"topology": "Triangles", "Quads", "Lines", "LineStrip" or "Points",
// "indices": [...]}], "compression": 0 to 3, "readable"}.
// A texture's file must be a relative path that stays in the description's
// folder (no "..").
// A text asset is {"name", "file"} (a relative path as a texture's); so is
// an animation clip, whose file the builder reads (AnimationClipAssets.h). A script
// asset is {"name", "assembly", "namespace", "class", "fields"} (as a script
// component). A prefab is {"objects": [game objects]} with one root, named by
// it. "resources" is an object from resource paths to the names of assets
// or prefabs of the description.
// Unknown keys, wrong types, duplicate keys, empty or repeated names, parents
// that are missing or loop, survivors that are not roots and script entries
// without a class or naming an assembly the player does not compile in are
// refused.
bool ParseGameDescription(const std::string& text, const std::string& sourceName, GameDescription& description,
                          std::string& error);

// The largest description file that LoadGameDescription reads.
const size_t kMaxDescriptionSize = 64u * 1024u * 1024u;

// Reads the file at path and parses it; a file that cannot be read, or that
// is larger than kMaxDescriptionSize, fails with its path in the message.
bool LoadGameDescription(const std::string& path, GameDescription& description, std::string& error);

// The file names of the managed assemblies the player compiles in, in its
// order: the assemblies a script component may name.
std::vector<std::string> CompiledAssemblyNames();

// The settings keys that the description accepts, for messages and tests.
std::vector<std::string> PlayerSettingsKeys();
std::vector<std::string> TimeSettingsKeys();
} // namespace databuilder
