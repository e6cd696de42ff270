// A recording stand-in for the engine's rendering natives, for the effects'
// tests: blits, multi-tap blits, temporaries and their release, the discard
// and restore-expected hints, the material setters and passes, the
// immediate-mode calls and immediate mesh draws, material creation and
// destruction, compute buffers, random-write targets and indirect draws,
// texel sizes, the scene's fog and the device's capabilities. Each is
// registered under its internal-call name over the engine's own; calls on
// objects the recorder did not make go on to the engine's.
//
// Every call on the recorder's objects appends one line to calls(), such as
//     "take T1 256x192 d0 f7", "new A1 64x64 d0 f7", "blit src>T1 composite#2",
//     "plain T1>dst",
//     "vec _Offsets 0 0.0048828 0 0 blur", "aniso src 4", "release T1",
//     "uv1 0 1" (a coordinate of set 1).
// Render textures a script constructs are named A1, A2, ...
// Temporaries are named T1, T2, ... in the order they are taken; a released
// temporary keeps its name.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/DorodEngine/Texture2D.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace effecttest
{
struct FakeNative
{
    enum Kind
    {
        kTarget,
        kTemporary,
        kTexture,
        kShader,
        kMaterial,
    } kind = kTarget;
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 7;
    int32_t depth = 0;
    bool released = false;
    bool supported = true;
    int32_t passCount = 1;
    vo::Vo2ZozObject* shader = nullptr;
    int32_t hideFlags = 0;
    bool destroyed = false;
    // A target stored upside down (negative texel height).
    bool flipped = false;
};

class EffectRecorder
{
public:
    // Registers the stand-ins (keeping the engine's for the other objects);
    // Uninstall puts the engine's back and frees the recorder's objects.
    void Install();
    void Uninstall();

    // A render target (source or destination of a frame).
    DorodEngine::RenderTexture_o* Target(const char* name, int32_t width, int32_t height, int32_t format = 7);
    // A plain texture.
    DorodEngine::Texture_o* Texture(const char* name, int32_t width, int32_t height);
    DorodEngine::Texture2D_o* Texture2D(const char* name, int32_t width, int32_t height);
    // A shader; its materials have passCount passes.
    DorodEngine::Shader_o* Shader(const char* name, bool supported = true, int32_t passCount = 1);

    // The lines since the last Clear.
    const std::vector<std::string>& Calls() const { return m_Calls; }
    // Calls() joined with "; ".
    std::string Joined() const;
    // Only the lines that start with one of the prefixes.
    std::vector<std::string> Only(std::initializer_list<const char*> prefixes) const;
    // Forgets the lines and numbers the next temporary T1 again.
    void Clear()
    {
        m_Calls.clear();
        m_Temporaries = 0;
    }
    // Temporaries taken and not released.
    int LiveTemporaries() const;
    int MaterialsMade() const { return m_MaterialsMade; }
    FakeNative* Native(vo::Vo2ZozObject* object) const;

    // The device's answers.
    bool supportsImageEffects = true;
    bool supportsComputeShaders = false;
    bool supports3DTextures = true;
    int32_t maxTextureSize = 8192;
    int32_t shaderLevel = 30;
    std::set<int32_t> unsupportedFormats;
    // The last matrix set under each property name, column by column.
    std::map<std::string, std::vector<float>> matrices;
    // The scene's fog, as the render settings answer it.
    int32_t fogMode = 1;
    float fogDensity = 0.01f;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;

    static EffectRecorder* Current();
    void Log(std::string line) { m_Calls.push_back(std::move(line)); }
    vo::Vo2ZozObject* NewObject(vo::ClassInfo* klass, FakeNative native);
    vo::Vo2ZozObject* NewTemporary(int32_t width, int32_t height, int32_t depth, int32_t format);
    std::string Name(vo::Vo2ZozObject* object) const;
    // Binds a render texture a script constructs to a new target A1, A2, ...;
    // its "new" line is logged once its format is set.
    void AdoptMadeTarget(vo::Vo2ZozObject* rt);
    void BindMaterial(vo::Vo2ZozObject* material, vo::Vo2ZozObject* shader);
    int32_t PropertyId(const std::string& name);
    std::string PropertyName(int32_t id) const;
    void* Original(const char* name) const;

private:
    std::vector<std::string> m_Calls;
    std::deque<FakeNative> m_Natives;
    std::vector<uint32_t> m_Handles;
    std::map<std::string, void*> m_Originals;
    std::map<std::string, int32_t> m_PropertyIds;
    int m_Temporaries = 0;
    int m_MaterialsMade = 0;
    int m_MadeTargets = 0;
};
} // namespace effecttest
