// The saved property values of a material ("m_SavedProperties"): texture
// environments, floats and colours keyed by property id, independent of the
// shader the material uses now, and the operations that move them between
// that saved form and a shader's runtime property sheet.
//
// Stored (version 3): "m_TexEnvs", "m_Floats", "m_Colors", each a "map" of
// "pair" {"first" string (the property name), "second" value}, written in
// byte order of the names so that the file does not depend on the order in
// which names were interned. The tolerant reader also takes version 2 and
// older, whose keys are a "FastPropertyName" record {"name" string}. A name
// met twice in one map keeps its first value.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class ShaderPropertySheet;
struct ShaderTextureSource;

// A reference to a texture, held as its instance ID: stored as
// "PPtr<Texture>" without this layer linking the texture classes.
struct MaterialTextureReference
{
    InstanceID id = kInstanceIDNone;

    static const char* GetTypeString() { return "PPtr<Texture>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool operator==(const MaterialTextureReference& other) const { return id == other.id; }
};

// One saved texture: scale, offset and the texture (stored texture first).
struct DorodTexEnv
{
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    MaterialTextureReference m_Texture;

    static const char* GetTypeString() { return "DorodTexEnv"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// How saved texture references become what a property sheet binds: fills
// source for the texture object of id and answers true, or false when no
// texture holds the id. The texture layer installs it (it lies above this
// one); while none is installed, saved textures bind as no texture.
typedef bool (*MaterialTextureResolver)(InstanceID id, ShaderTextureSource& source);
void SetMaterialTextureResolver(MaterialTextureResolver resolver);
MaterialTextureResolver GetMaterialTextureResolver();

class DorodPropertySheet
{
public:
    typedef std::map<int32_t, DorodTexEnv> TexEnvMap;
    typedef std::map<int32_t, float> FloatMap;
    typedef std::map<int32_t, ColorRGBAf> ColorMap;

    // Writes the saved values into sheet, only for the names sheet declares
    // with the same type: floats (SetFloat), colours (SetVector), then the
    // textures with their scale and offset. Other saved values stay as they
    // are, unused.
    void AssignDefinedPropertiesTo(ShaderPropertySheet& sheet) const;
    // Adds, with the sheet's current values, every float, every vector that
    // is not a texture's companion and every texture of sheet that the saved
    // maps lack (a texture's scale and offset from its "_ST" companion when
    // it has one). Answers whether anything was added.
    bool AddNewShaderProperties(const ShaderPropertySheet& sheet);
    // Copies the entries of other whose names this sheet lacks.
    void AddMissingFrom(const DorodPropertySheet& other);

    // The entry of id, inserted with the default (scale (1, 1), offset
    // (0, 0), no texture; 0; all zero) when absent.
    DorodTexEnv& GetTexEnv(int32_t id) { return m_TexEnvs[id]; }
    float& GetFloat(int32_t id) { return m_Floats[id]; }
    ColorRGBAf& GetColor(int32_t id);

    // The entries in byte order of their names (what the writer stores).
    std::vector<std::pair<int32_t, DorodTexEnv>> SortedTexEnvs() const;
    std::vector<std::pair<int32_t, float>> SortedFloats() const;
    std::vector<std::pair<int32_t, ColorRGBAf>> SortedColors() const;

    bool IsEmpty() const { return m_TexEnvs.empty() && m_Floats.empty() && m_Colors.empty(); }
    void Clear()
    {
        m_TexEnvs.clear();
        m_Floats.clear();
        m_Colors.clear();
    }

    static const char* GetTypeString() { return "DorodPropertySheet"; }
    // Defined in SavedMaterialPropertiesTransfer.h, which the sources that
    // instantiate it include.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;
};
