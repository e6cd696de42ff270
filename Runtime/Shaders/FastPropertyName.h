// Interned shader property names. A name is interned once and then carried as
// a 32-bit id: -1 is no name; the device's built-in values keep their small
// per-kind id tagged with kBuiltinShaderVectorTag, kBuiltinShaderMatrixTag or
// kBuiltinShaderTextureTag; every other name gets the next sequential id.
//
// The device reads names (program parameters, the render-pass inputs, the
// skinning names), so these sources are built into the device's library; the
// shader runtime above completes the property system around them.
#pragma once

#include <cstdint>

struct FastPropertyName
{
    int32_t index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(int32_t id) : index(id) {}

    // Interns name (a null or empty name gives -1). Any thread; the built-in
    // name tables must have been built (BuiltinShaderParamNames::Initialize)
    // or built-in names are interned as plain names.
    void Init(const char* name);

    // The interned text; "<noninit>" for -1 or an id never handed out.
    const char* GetName() const { return GetName(index); }
    static const char* GetName(int32_t id);

    bool IsValid() const { return index != -1; }
    // Built-in ids carry either of the two top bits (and are not -1).
    static bool IsBuiltinId(int32_t id) { return id != -1 && (uint32_t(id) & 0xC0000000u) != 0; }
    bool IsBuiltin() const { return IsBuiltinId(index); }
    bool IsBuiltinVector() const { return IsBuiltin() && (uint32_t(index) & 0xC0000000u) == 0x40000000u; }
    bool IsBuiltinMatrix() const { return IsBuiltin() && (uint32_t(index) & 0xC0000000u) == 0x80000000u; }
    bool IsBuiltinTexture() const { return IsBuiltin() && (uint32_t(index) & 0xC0000000u) == 0xC0000000u; }
    // The untagged built-in id.
    int32_t BuiltinIndex() const { return int32_t(uint32_t(index) & 0x3FFFFFFFu); }

    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }
    bool operator<(const FastPropertyName& other) const { return index < other.index; }
};

// Interns a name and returns it.
inline FastPropertyName ShaderLab_Property(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property;
}

// Frees the interned plain names (engine shutdown, tests). Ids handed out
// before are invalid afterwards.
void CleanupFastPropertyNames();
