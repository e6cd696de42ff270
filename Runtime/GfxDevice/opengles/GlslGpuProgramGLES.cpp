/*
 * Turns the GLSL text of one sub-program into a linked GL program and the parameters a draw needs.
 * The constructor drives the steps in order: split into stage texts, patch and compile, bind
 * attributes, link, query the optional stages, reflect, and compare the texture count with the
 * device's limit. A failure on the way leaves the program marked unsupported. The factory
 * functions at the end hand out such programs for the GLSL type range.
 */
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"
#include "Runtime/GfxDevice/opengles/ProgramSeamsGLES.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
const uint32_t kAllChannelsGLES = 0xFFFFFFFFu;

// The topology a geometry stage consumes, from GL_GEOMETRY_INPUT_TYPE; -1
// for a type the draws cannot feed.
int32_t TopologyFromGeometryInputGLES(GLint type)
{
    // The values are GL's primitive enums. GL_LINE_LOOP (2) and the adjacency types have no case,
    // so a geometry stage reading them gives -1 and fails the build.
    switch (type)
    {
        case 0: // points
            return 5;
        case 1: // lines
            return 3;
        case 3: // line strip
            return 4;
        case 4: // triangles
            return 0;
        case 5: // triangle strip
            return 1;
        default:
            return -1;
    }
}

} // namespace

GlslGpuProgramGLES::GlslGpuProgramGLES(int, const uint8_t* code, size_t codeSize, GpuProgramCreateInfo& output)
{
    m_ImplementationKind = kGpuProgramImplementationGLSL;
    if (code == nullptr || codeSize == 0)
        return;
    // Raised before the first step and lowered only on the last line, so each early return below
    // leaves the program unsupported without further work.
    m_NotSupported = 1;
    const char* shaderName = output.GetShaderName();
    uint32_t inputMask = kAllChannelsGLES;
    if (!CreateFromSource(code, codeSize, shaderName, inputMask))
    {
        ConsolePrintf("Note: Creation of internal variant of shader '%s' failed.\n", shaderName);
        return;
    }
    output.resultWord = int32_t(inputMask);
    m_InputMask = inputMask;
    // The order matters: reflection fills the parameters, and the value cache is then built from
    // the filled parameters.
    GpuProgramParameters* parameters = output.CreateParameters();
    FillParameters(*parameters, output.nameList);
    parameters->BuildValueCache(m_ValueCache);
    // The combined texture image units, capped at 32 by the detection.
    if (int(parameters->GetTextureParams().size()) > GetGraphicsCaps().maxTexUnits)
    {
        ConsolePrintf("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
                      shaderName);
        // The linked program and its parameters are kept; only the flag marks the program as
        // unusable, and the destructor still deletes the GL objects.
        return;
    }
    m_NotSupported = 0;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    CallWrapperGLES* api = GetCurrentCallWrapperGLES();
    if (api == nullptr)
        return;
    for (GLuint& shader : m_Shaders)
        api->DeleteShader(shader);
    api->DeleteProgram(m_Program);
}

bool GlslGpuProgramGLES::CreateFromSource(const uint8_t* code, size_t codeSize, const char* shaderName,
                                          uint32_t& inputMask)
{
    GlslStageTextsGLES texts;
    SplitGlslProgramSourceGLES(reinterpret_cast<const char*>(code), codeSize, texts);
    if (GetGraphicsCaps().gles.hasClipDistance)
        m_ClipDistanceMask |= ScanClipDistancesGLES(texts.vertex);
    return CompileAndLink(texts, shaderName, inputMask);
}

bool GlslGpuProgramGLES::CompileAndLink(const GlslStageTextsGLES& texts, const char* shaderName,
                                        uint32_t& inputMask)
{
    CallWrapperGLES* apiPointer = GetCurrentCallWrapperGLES();
    if (apiPointer == nullptr)
    {
        LogString(Format("GLSL program of shader '%s' is created without a GL call wrapper.", shaderName).c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return false;
    }
    CallWrapperGLES& api = *apiPointer;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    // Stages the device lacks are refused before the first compile, so a refusal here creates no
    // GL object.
    if (!texts.geometry.empty() && !HasGeometryShadersGLES(caps))
        return false;
    if ((!texts.hull.empty() || !texts.domain.empty()) && !HasTessellationShadersGLES(caps))
        return false;

    if (!texts.vertex.empty())
    {
        // A plain text search, so texture2DLod matches as well. On a match the vertex slot stays 0
        // and the remaining stages are still compiled.
        if (!gles.hasVertexTextures && (texts.vertex.find("texture2D") != core::string::npos ||
                                        texts.vertex.find("tex2D") != core::string::npos))
        {
            LogString("GLES20: vprog textures are used, but not supported.\n", __FILE__, __LINE__, kLogModeError);
        }
        else
        {
            // The patches edit in place, so they work on a copy; the attribute plan below reads
            // texts.vertex unpatched.
            core::string vertex = texts.vertex;
            if (gles.isAdreno)
                AddAdrenoES3DefineGLES(vertex);
            if (!gles.hasVertexTextures && gles.isNVIDIA)
                RemoveExternalImageExtensionGLES(vertex);
            // The first argument is a stage number, not a slot: 0 vertex, 1 hull, 2 domain, 3
            // geometry, 4 fragment, while the slots run vertex, fragment, geometry, hull, domain
            // from 1.
            m_Shaders[kGlslSlotVertex] = api.CompileShader(0, vertex.c_str());
        }
    }
    if (!texts.fragment.empty())
    {
        core::string fragment = texts.fragment;
        AddFragmentPrecisionGLES(fragment, api.GetLevel(), gles.hasHighPrecisionFragment);
        if (gles.isAdreno)
            AddAdrenoES3DefineGLES(fragment);
        m_Shaders[kGlslSlotFragment] = api.CompileShader(4, fragment.c_str());
    }
    if (!texts.geometry.empty())
        m_Shaders[kGlslSlotGeometry] = api.CompileShader(3, texts.geometry.c_str());
    if (!texts.hull.empty())
        m_Shaders[kGlslSlotTessControl] = api.CompileShader(1, texts.hull.c_str());
    if (!texts.domain.empty())
        m_Shaders[kGlslSlotTessEvaluation] = api.CompileShader(2, texts.domain.c_str());

    // Status is read only after all stages were handed over, and the loop goes on after a failure,
    // so each broken stage is checked in one build.
    bool compiled = true;
    for (int slot = 1; slot < kGlslSlotCount; ++slot)
    {
        if (m_Shaders[slot] != 0 && !api.CheckShaderCompiled(m_Shaders[slot]))
            compiled = false;
    }
    if (!compiled)
        return false;

    m_Program = api.CreateProgram(m_Shaders[kGlslSlotVertex], m_Shaders[kGlslSlotTessControl],
                                  m_Shaders[kGlslSlotTessEvaluation], m_Shaders[kGlslSlotGeometry],
                                  m_Shaders[kGlslSlotFragment]);

    // Each channel the text reads is bound at its rank among those channels,
    // the location the vertex state gives it.
    const GlslAttributeBindingGLES plan = PlanGlslAttributeBindingGLES(texts.vertex, gles.maxVertexAttributes);
    // glBindAttribLocation takes effect at the next link, so this must come before LinkProgram. A
    // text that reads rows 0 and 2 gets locations 0 and 1 and the mask 1 | 4 = 5.
    for (int location = 0; location < plan.locationCount; ++location)
        api.gl.glBindAttribLocation(m_Program, GLuint(location),
                                    GetGlslVertexAttributeNameGLES(plan.rowOfLocation[location]));
    if (plan.duplicateRows != 0)
    {
        core::string names;
        for (int row = 0; row < kGlslVertexAttributeRowsGLES; ++row)
        {
            if ((plan.duplicateRows & (1u << row)) == 0)
                continue;
            names += " ";
            names += GetGlslVertexAttributeNameGLES(row);
        }
        LogString(Format("Shader '%s' names a vertex channel twice; the first name of each channel is bound, these "
                         "are not:%s",
                         shaderName, names.c_str())
                      .c_str(),
                  __FILE__, __LINE__, kLogModeWarning);
    }
    // Too many attributes do not fail the build by themselves: the link still runs, and inputMask
    // keeps the caller's value.
    if (plan.tooMany)
        LogString(Format("Shader uses too many vertex attributes for this platform (max is %i)",
                         gles.maxVertexAttributes)
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError);
    else
        inputMask = plan.channelMask;

    api.LinkProgram(m_Program);
    if (!api.CheckProgramLinked(m_Program))
    {
        m_Program = 0;
        return false;
    }
    m_StageFlags[kGlslSlotVertex] = 1;
    m_StageFlags[kGlslSlotFragment] = 1;
    m_StageFlags[kGlslSlotGeometry] = texts.geometry.empty() ? 0 : 1;
    m_StageFlags[kGlslSlotTessControl] = texts.hull.empty() ? 0 : 1;
    m_StageFlags[kGlslSlotTessEvaluation] = texts.domain.empty() ? 0 : 1;

    if (m_StageFlags[kGlslSlotTessControl] != 0)
    {
        GLint vertices = 0;
        api.gl.glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &vertices);
        m_TessellationOutputVertexCount = vertices;
    }
    if (m_StageFlags[kGlslSlotGeometry] != 0)
    {
        // A query that writes nothing leaves -1, which maps to no topology and fails the build
        // like an unknown type.
        GLint type = -1;
        api.gl.glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &type);
        const int32_t topology = TopologyFromGeometryInputGLES(type);
        if (topology < 0)
        {
            LogString("GLSL shader program has a geometry shader with unsupported primitive input type", __FILE__,
                      __LINE__, kLogModeError);
            // The program did link, so it is deleted here; zeroing the name keeps the destructor
            // from deleting it again. The shaders stay in their slots for the destructor.
            api.DeleteProgram(m_Program);
            m_Program = 0;
            return false;
        }
        m_GeometryInputTopology = topology;
    }
    return true;
}

GpuProgram* CreateGlslGpuProgramGLES(int programType, const uint8_t* code, size_t codeSize,
                                     GpuProgramCreateInfo& info)
{
    if (programType < kGpuProgramGLSLFirst || programType > kGpuProgramGLSLLast)
        return nullptr;
    // The caller owns the result. A failed build still returns an object, so a caller has to test
    // IsSupported and not just for null.
    return new GlslGpuProgramGLES(programType, code, codeSize, info);
}

void InstallGpuProgramFactoryGLES()
{
    SetGpuProgramFactories(CreateGlslGpuProgramGLES, nullptr);
}
