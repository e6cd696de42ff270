// The Metal programs of the project's shaders, written from their GLSL ES
// 3.00 variants: each stage becomes Metal shading language text with one
// entry point ("xlatMtlMain"), its uniforms in a constant buffer at buffer
// index 0 ("VGlobals" for the vertex stage, "FGlobals" for the fragment
// stage), its samplers as textures with samplers of the same index and its
// vertex inputs at the attributes the GLSL program binds them to. Metal
// programs do not reflect their parameters, so the program entries carry
// the buffer's layout and the resources (ShaderAssetWriter.h).
//
// The translation covers what the project's shaders use: uniforms of
// float, vec2 to vec4 and vec4[4] (a matrix, "hlslcc_mtx4x4<name>"),
// sampler2D and samplerCube; stage inputs and outputs; gl_Position,
// gl_FragCoord and gl_FragDepth; texture and textureLod; discard; helper functions
// before main. Statements are carried over with the names and types
// renamed, not checked by a compiler (the in-memory Metal layer records
// what it is given).
#pragma once

#include "Runtime/Shaders/Testing/ShaderAssetWriter.h"

#include <string>

namespace ShaderAssetWriter
{
// The program types of the Metal stages in a sub-program entry.
constexpr uint32_t kMetalVertexProgramType = 23;
constexpr uint32_t kMetalFragmentProgramType = 24;

// The Metal program entries of one GLSL variant: the vertex stage (program
// type 23, with the variant's channel bindings) and the fragment stage
// (type 24), both with the variant's keywords. The code of each is a Metal
// program blob: the byte offset of the source, the entry-point name with
// its terminator, then the source.
ProgramEntry BuildMetalVertexEntry(const std::string& glsl, const std::vector<std::string>& keywords);
ProgramEntry BuildMetalFragmentEntry(const std::string& glsl, const std::vector<std::string>& keywords);

// The Metal source of one stage ("VERTEX" or "FRAGMENT") of a GLSL text.
std::string MetalSourceOfGlslStage(const std::string& glsl, const std::string& stage);

// The entry-point name of every Metal program written here.
constexpr const char* kMetalEntryPointName = "xlatMtlMain";
} // namespace ShaderAssetWriter
