// Interned shader property names. A name is interned once and then carried as
// a 32-bit id: -1 is no name; the device's built-in values keep their small
// per-kind id tagged with kBuiltinShaderVectorTag, kBuiltinShaderMatrixTag or
// kBuiltinShaderTextureTag; every other name gets the next sequential id. The
// empty name is interned first and always has id 0. Ids are never reused
// while the registry lives.
//
// The registry is made at the runtime's initialisation (order 0) and freed at
// its clean-up. Ids that static constructors ask for before that are kept in
// a pending list and written, in the order they were asked for, when the
// registry is made, right after "". Once main has started, a request to an
// absent registry (a tool or test that never ran the runtime's
// initialisation) makes it on the spot. Lookups take the registry's reader
// lock; a new name is added under its writer lock.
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

    // Interns name. A null name and "<noninit>" give -1; a built-in name its
    // tagged id. Any thread. During static construction the id stays -1 until
    // the registry is made: this object must then outlive the start-up (a
    // namespace-scope or static member, never a temporary).
    void Init(const char* name);

    // The interned text, valid until the registry's clean-up; "<noninit>" for
    // -1, an id never handed out or a built-in index past its table. A
    // built-in name reached through an alias comes back under its plain name.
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

// Interns a name and returns it. Not for static initialisers (see Init).
inline FastPropertyName ShaderLab_Property(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property;
}

// The registry's start-up: builds the device's built-in name tables when
// needed, interns "" (id 0), then the pending static requests in their order.
// Nothing when the registry exists. Main thread.
void InitializePropertyNameRegistry();
// Frees every name copy and the registry, then the built-in name tables. Ids
// handed out before are invalid afterwards, except those of the static
// requests, which are asked for again when the registry is next made. Main
// thread, with no other thread using names.
void CleanupPropertyNameRegistry();
bool IsPropertyNameRegistryCreated();
// The same as CleanupPropertyNameRegistry.
void CleanupFastPropertyNames();

// The standard CRC-32 of the name's bytes, masked to 28 bits (0x0FFFFFFF):
// the key of animated property names.
uint32_t ComputePropertyNameHash(const char* name);
// The id of the name whose ComputePropertyNameHash is hash, or -1; of several
// such names the last in byte order wins. Under the reader lock.
void FindPropertyIdByNameHash(uint32_t hash, int32_t& id);
