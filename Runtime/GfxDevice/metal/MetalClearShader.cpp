/*
 * Builds the record the device uses to clear by drawing. Both shader stages come from one embedded
 * Metal text and are compiled separately by entry point name, then kept together or not at all.
 * The parameter sets describe the byte layout of the text's Globals_Type by hand, so that struct,
 * the offsets given to AddMatrixParam and the channel map have to change together. Destruction
 * hands the programs to the device before the record is released.
 */
#include "Runtime/GfxDevice/metal/MetalClearShader.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"

#include <cstring>

namespace
{
const char kMetalClearShaderName[] = "Hidden/InternalClearMetal";

// The vertex stage multiplies by ObjectToWorld and then by MatrixVP, each held as four columns.
// The input's w is not read, so a position counts as having w = 1. The colour passes through both
// stages unchanged.
const char kMetalClearShaderText[] =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct Globals_Type\n"
    "{\n"
    "    float4 hlslcc_mtx4x4dorod_ObjectToWorld[4];\n"
    "    float4 hlslcc_mtx4x4dorod_MatrixVP[4];\n"
    "};\n"
    "struct ClearVertexInput\n"
    "{\n"
    "    float4 POSITION0 [[attribute(0)]];\n"
    "    half4 COLOR0 [[attribute(1)]];\n"
    "};\n"
    "struct ClearVertexOutput\n"
    "{\n"
    "    float4 mtl_Position [[position]];\n"
    "    half4 COLOR0 [[user(COLOR0)]];\n"
    "};\n"
    "vertex ClearVertexOutput mtlClearVertexShader(ClearVertexInput input [[stage_in]],\n"
    "                                              constant Globals_Type& Globals [[buffer(0)]])\n"
    "{\n"
    "    ClearVertexOutput output;\n"
    "    float4 world = Globals.hlslcc_mtx4x4dorod_ObjectToWorld[0] * input.POSITION0.x;\n"
    "    world = Globals.hlslcc_mtx4x4dorod_ObjectToWorld[1] * input.POSITION0.y + world;\n"
    "    world = Globals.hlslcc_mtx4x4dorod_ObjectToWorld[2] * input.POSITION0.z + world;\n"
    "    world = world + Globals.hlslcc_mtx4x4dorod_ObjectToWorld[3];\n"
    "    float4 position = Globals.hlslcc_mtx4x4dorod_MatrixVP[0] * world.x;\n"
    "    position = Globals.hlslcc_mtx4x4dorod_MatrixVP[1] * world.y + position;\n"
    "    position = Globals.hlslcc_mtx4x4dorod_MatrixVP[2] * world.z + position;\n"
    "    output.mtl_Position = Globals.hlslcc_mtx4x4dorod_MatrixVP[3] * world.w + position;\n"
    "    output.COLOR0 = input.COLOR0;\n"
    "    return output;\n"
    "}\n"
    "struct ClearFragmentOutput\n"
    "{\n"
    "    half4 SV_Target0 [[color(0)]];\n"
    "};\n"
    "fragment ClearFragmentOutput mtlClearFragmentShader(ClearVertexOutput input [[stage_in]])\n"
    "{\n"
    "    ClearFragmentOutput output;\n"
    "    output.SV_Target0 = input.COLOR0;\n"
    "    return output;\n"
    "}\n";
} // namespace

const char* GetMetalClearShaderSource()
{
    return kMetalClearShaderText;
}

MetalClearShader* CreateMetalClearShader(mtl::Device* device)
{
    MetalClearShader* shader = NewMetalObject<MetalClearShader>();
    if (shader == nullptr)
        return nullptr;
    const size_t length = std::strlen(kMetalClearShaderText);
    GpuProgramMetal* vertex = new GpuProgramMetal(device);
    GpuProgramMetal* fragment = new GpuProgramMetal(device);
    // The results are kept in two variables, so the fragment stage is compiled even when the
    // vertex stage failed.
    const bool vertexMade = vertex->CreateFromSource(GpuProgramMetal::kStageVertex, kMetalClearShaderText, length,
                                                     "mtlClearVertexShader");
    const bool fragmentMade = fragment->CreateFromSource(GpuProgramMetal::kStageFragment, kMetalClearShaderText,
                                                         length, "mtlClearFragmentShader");
    if (vertexMade && fragmentMade)
    {
        vertex->SetDebugName(kMetalClearShaderName);
        fragment->SetDebugName(kMetalClearShaderName);
        // Position from attribute 0, colour from attribute 1, nothing else.
        const int32_t attributes[8] = {0, -1, 1, -1, -1, -1, -1, -1};
        vertex->SetChannelAttributes(attributes);
        shader->vertexProgram = vertex;
        shader->fragmentProgram = fragment;
    }
    else
    {
        // A stage that compiled alone is dropped too, which leaves both pointers in the record
        // null.
        delete vertex;
        delete fragment;
    }
    // Two matrices of four float4 columns take 2 x 4 x 16 = 128 bytes, which puts the second at
    // 64. This runs after a failed compile as well, so the layout is filled in either way.
    const int globals = shader->vertexParameters.AddConstantBuffer("Globals", 128, 0, false);
    shader->vertexParameters.AddMatrixParam("dorod_ObjectToWorld", 0, 0, kShaderParamFloat, 4, 4, globals, 1,
                                            nullptr);
    shader->vertexParameters.AddMatrixParam("dorod_MatrixVP", 64, 0, kShaderParamFloat, 4, 4, globals, 1, nullptr);
    shader->vertexParameters.Finalize();
    shader->fragmentParameters.Finalize();
    return shader;
}

void DestroyMetalClearShader(GfxDevice& device, MetalClearShader* shader)
{
    if (shader == nullptr)
        return;
    // The programs go first, since their pointers live in the record.
    device.DestroyGpuProgram(shader->vertexProgram);
    device.DestroyGpuProgram(shader->fragmentProgram);
    DeleteMetalObject(shader);
}
