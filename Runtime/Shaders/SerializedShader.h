// The parsed description of a shader as serialized files store it
// (Shader::m_ParsedForm): its material properties, its sub-shaders with their
// passes, names, fall-back and dependencies. The render state of a pass is in
// SerializedShaderState.h, its sub-programs in SerializedSubProgram.h.
//
// Encoding shared by every record: fields in the order of the Transfer
// functions, strings and vectors padded to 4 bytes after themselves, maps
// unpadded. Readers resize vectors of records to the stored count with no
// spare capacity; a pass's name table keeps the first index of a name met
// twice. A pass resolves its names after either reader has read it and
// rebuilds its name table before the writer writes it.
//
// The records are plain values; their Transfer functions are instantiated for
// the five transfer kinds in the source. One thread at a time.
#pragma once

#include "Runtime/Shaders/SerializedShaderRecords.h"
#include "Runtime/Shaders/SerializedShaderState.h"
#include "Runtime/Shaders/SerializedSubProgram.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>
#include <map>
#include <vector>

// The program slots of a pass, by the stage numbering of serialized shaders
// (which differs from the device's ShaderType); slot 0 names no stage.
enum SerializedProgramSlot
{
    kProgramSlotNone = 0,
    kProgramSlotVertex = 1,
    kProgramSlotFragment = 2,
    kProgramSlotGeometry = 3,
    kProgramSlotHull = 4,
    kProgramSlotDomain = 5,
    kProgramSlotCount = 6
};

// SerializedShaderPropertyType: the kinds of a material property. Other
// values create no default.
enum SerializedShaderPropertyType
{
    kSerializedPropertyColor = 0,
    kSerializedPropertyVector = 1,
    kSerializedPropertyFloat = 2,
    kSerializedPropertyRange = 3,
    kSerializedPropertyTexture = 4
};

// The pass kinds; any other value is treated as a normal pass.
enum SerializedPassType
{
    kPassTypeNormal = 0,
    kPassTypeUse = 1,
    kPassTypeGrab = 2
};

struct SerializedTextureProperty
{
    static const char* GetTypeString() { return "SerializedTextureProperty"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    core::string m_DefaultName;
    // The TextureDimension the property expects (1: any).
    int32_t m_TexDim = 1;
};

// One material property and its default.
struct SerializedProperty
{
    static const char* GetTypeString() { return "SerializedProperty"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Bit of m_Flags: a float, range or vector given in gamma space.
    static constexpr uint32_t kGammaFlag = 0x20;

    core::string m_Name;
    core::string m_Description;
    std::vector<core::string> m_Attributes;
    int32_t m_Type = kSerializedPropertyColor;
    uint32_t m_Flags = 0;
    // Stored as four nodes "m_DefValue[0]" ... "m_DefValue[3]".
    float m_DefValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    SerializedTextureProperty m_DefTexture;
};

struct SerializedProperties
{
    static const char* GetTypeString() { return "SerializedProperties"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::vector<SerializedProperty> m_Props;
};

struct SerializedPass
{
    static const char* GetTypeString() { return "SerializedPass"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Empties m_NameIndices and gives every parameter, buffer, constant-buffer
    // and keyword name of the present stages' sub-programs an index in order
    // of first use; each record's m_NameIndex and each sub-program's
    // m_KeywordIndices are overwritten. The writer runs it before the pass.
    void RebuildNameIndices();
    // Gives every record of the present stages whose m_NameIndex is in the
    // table its name (others keep theirs) and rebuilds each sub-program's
    // keyword set from the names of m_KeywordIndices (indices not in the table
    // are skipped). Both readers run it after the pass.
    void RestoreNames();

    // Every name the pass's sub-programs use, with its index.
    std::map<core::string, int32_t> m_NameIndices;
    int32_t m_Type = kPassTypeNormal;
    SerializedShaderState m_State;
    // Bit i set when the program of slot i is present.
    uint32_t m_ProgramMask = 0;
    // Indexed by SerializedProgramSlot; slot 0 stays empty and is never stored.
    SerializedProgram m_Programs[kProgramSlotCount];
    bool m_HasInstancingVariant = false;
    // A use pass: shader name and pass name joined by "/".
    core::string m_UseName;
    core::string m_Name;
    // A grab pass: the texture the grab fills.
    core::string m_TextureName;
    SerializedTagMap m_Tags;
};

struct SerializedSubShader
{
    static const char* GetTypeString() { return "SerializedSubShader"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::vector<SerializedPass> m_Passes;
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
};

// A named dependency: the runtime shader keeps the pair.
struct SerializedShaderDependency
{
    static const char* GetTypeString() { return "SerializedShaderDependency"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    core::string from;
    core::string to;
};

struct SerializedShader
{
    static const char* GetTypeString() { return "SerializedShader"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    SerializedProperties m_PropInfo;
    // In order of preference.
    std::vector<SerializedSubShader> m_SubShaders;
    // When not empty, the shader's name after loading.
    core::string m_Name;
    core::string m_CustomEditorName;
    // Ignored when it equals m_Name.
    core::string m_FallbackName;
    std::vector<SerializedShaderDependency> m_Dependencies;
    bool m_DisableNoSubshadersMessage = false;
};
