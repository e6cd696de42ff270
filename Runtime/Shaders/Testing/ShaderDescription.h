// The project's own shader sources: a text description per shader (name,
// properties with defaults, sub-shaders and passes with their tags and render
// state, one GLSL ES 3.00 file per variant) read into plain records, checked,
// and turned into the GPU-program entries and compressed platform tables of
// the shader asset. The data builder and the tests use it.
//
// Description lines (blank lines and lines starting with '#' are skipped):
//   Shader <name>                              first, once (the rest of the line)
//   Property <name> <Texture2D|Texture3D|Color|Vector|Float> <default ...>
//   SubShader                                  starts a sub-shader
//   Tag <key> <value>                          of the sub-shader before its
//                                              first Pass, else of the pass
//   Pass                                       starts a pass
//   Cull Off|Back|Front|[property]
//   ZWrite On|Off|[property]
//   ZTest Never|Less|Equal|LEqual|Greater|NotEqual|GEqual|Always|[property]
//   Blend Off | Blend <source factor> <destination factor>
//   ColorMask 0 | ColorMask <letters of RGBA>
//   ColorMask [property]
//   Stencil Ref <n> Comp <function> Pass <operation>
//   Stencil Ref [p] ReadMask [p] WriteMask [p] Comp [p] Pass [p]
//   Variant <glsl file beside the description> [keyword ...]
//                                              the keywords become "#define
//                                              <keyword> 1" lines after the
//                                              version line, so that several
//                                              variants may name one file
// "[property]" names a float property (letters, digits and '_') that holds
// the setting as the device's enumeration value; it is looked up in the
// material and then the global sheet each time the pass is applied.
// A GLSL file has "#version 300 es" (or "#version 310 es" for a variant that
// reads or writes storage buffers) as its first line that is not blank or a
// comment, and its stages inside "#ifdef VERTEX" and "#ifdef FRAGMENT". The
// version line passes to the program unchanged.
#pragma once

#include "Runtime/Shaders/Testing/ShaderAssetWriter.h"

#include <string>
#include <utility>
#include <vector>

class Shader;
struct SerializedShader;

namespace ShaderAssetWriter
{
struct ShaderPropertyDescription
{
    std::string name;
    std::string type;
    std::vector<std::string> defaults;
};

struct ShaderVariantDescription
{
    std::string file;
    std::vector<std::string> keywords;
    std::string code;
};

struct ShaderPassDescription
{
    std::vector<std::pair<std::string, std::string>> tags;
    // Render-state directives in order, each with its words.
    std::vector<std::pair<std::string, std::vector<std::string>>> state;
    std::vector<ShaderVariantDescription> variants;
};

struct ShaderSubShaderDescription
{
    std::vector<std::pair<std::string, std::string>> tags;
    std::vector<ShaderPassDescription> passes;
};

struct ShaderDescription
{
    std::string name;
    std::string path;
    std::vector<ShaderPropertyDescription> properties;
    std::vector<ShaderSubShaderDescription> subShaders;
};

// Reads the description at path and its GLSL files. A malformed line, a
// missing or malformed GLSL file or a description without a shader name,
// sub-shader, pass or variant logs an error naming the file (and line) and
// answers false; error (may be null) receives the message.
bool ReadShaderDescription(const std::string& path, ShaderDescription& description, std::string* error = nullptr);

// Checks the version line and both stage blocks of a GLSL text; logs an
// error naming file when one is missing (error, may be null, receives it).
bool CheckShaderGlsl(const std::string& file, const std::string& text, std::string* error = nullptr);

// The description files (*.shader) of a folder, sorted by name.
std::vector<std::string> ListShaderDescriptions(const std::string& folder);

// The channel bindings of a GLSL text: each vertex input of the back end's
// attribute table that the vertex stage names, in table order, bound to
// attribute 0, 1, 2 ... (target 12 + attribute). Inputs inside #ifdef and
// #ifndef branches that the text's own defines (the variant's keywords) leave
// out do not count.
std::vector<std::pair<uint32_t, uint32_t>> GlslChannelBindings(const std::string& text);

// Every variant of every pass, in order, as an OpenGL ES 3 program entry
// (type 4, the variant's keywords and GLSL, its channel bindings, no value
// groups or resources: the program reflects its own parameters).
std::vector<ProgramEntry> BuildProgramEntries(const ShaderDescription& description);

// Every variant of every pass, in order, as its two Metal program entries
// (vertex, type 23, then fragment, type 24; MetalProgramWriter.h).
std::vector<ProgramEntry> BuildMetalProgramEntries(const ShaderDescription& description);

// The shader's platform tables: the blob of OpenGL ES 3 (platform 9), then
// the blob of Metal (platform 14).
PlatformTables BuildPlatformTables(const ShaderDescription& description);

// The serialized form of the description: its properties with their
// defaults, sub-shaders and passes with their tags (on the pass and on its
// state) and render state (the device's enumeration values, or the property
// id of a "[property]" setting; settings without a directive: Cull Back, ZWrite On, ZTest LEqual, depth clip on, stencil
// masks 255 and comparison Always), and for each pass a vertex program whose
// sub-programs name their entries of the blobs of BuildPlatformTables: per
// variant (with its keywords) an OpenGL ES 3 sub-program and a Metal vertex
// sub-program in the vertex slot, and a Metal fragment sub-program in the
// fragment slot. On OpenGL ES one GLSL program holds both stages, so that
// device finds no fragment program of its own. Tags are interned.
void BuildSerializedShader(const ShaderDescription& description, SerializedShader& shader);

// The bytes of the description's Shader object (ShaderObjectWriter.h).
std::vector<uint8_t> BuildShaderObjectBytes(const ShaderDescription& description);

// Fills shader from the description at path as the data builder writes it
// (the parsed form and the platform blob of the running device: Metal's on
// the Metal device, else the GLSL programs'), baked and
// with its runtime form made. False, changing nothing, when the description
// cannot be read.
bool LoadShaderFromDescription(const std::string& path, Shader& shader);
} // namespace ShaderAssetWriter
