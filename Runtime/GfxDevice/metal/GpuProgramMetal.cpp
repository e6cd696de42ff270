/*
 * Turns Metal shading language source into functions and hands them out by remap key. The factory
 * reads a program blob and creates the program, which stores source and entry name and at once
 * requests its no-remap function. GetFunction looks in the program's map first and otherwise
 * builds a library, takes the entry point from it and stores the result. Compiler messages go to
 * the console, while value streams that do not fit go to the error log.
 */
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <string>

GpuProgramMetal::GpuProgramMetal(mtl::Device* device) : m_Device(device)
{
    m_ProgramFamily = 2;
}

GpuProgramMetal::~GpuProgramMetal() = default;

void GpuProgramMetal::SetStage(int stage)
{
    m_Stage = stage == kStageVertex ? kStageVertex : kStageFragment;
    m_ImplementationKind = m_Stage;
}

void GpuProgramMetal::CreateFromShaderLabSource(int programType, const char* entryName, const char* source,
                                                size_t length)
{
    SetStage(programType == kGpuProgramMetalVS ? kStageVertex : kStageFragment);
    // A null source becomes empty text with length 0, so a length passed along with a null pointer
    // is never used to read from it.
    m_Source.assign(source != nullptr ? source : "", source != nullptr ? length : 0);
    m_EntryName = entryName != nullptr ? entryName : "";
    // Compiling now shows early whether the program is usable. The function stays in the map, so a
    // later request with the no-remap key does not compile again.
    if (GetFunction(kMetalNoRemapKey) == nullptr)
        m_NotSupported = 1;
}

bool GpuProgramMetal::CreateFromSource(int stage, const char* source, size_t length, const char* entryName)
{
    SetStage(stage);
    m_Source.assign(source != nullptr ? source : "", source != nullptr ? length : 0);
    m_EntryName = entryName != nullptr ? entryName : "";
    return GetFunction(kMetalNoRemapKey) != nullptr;
}

mtl::Function* GpuProgramMetal::GetFunction(MetalRemapKey key)
{
    // The map keeps its own reference. The caller gets an autoreleased one and must retain the
    // function to use it beyond the current pool.
    auto found = m_Functions.find(key);
    if (found != m_Functions.end())
        return found->second.Autoreleased();
    mtl::Ref<mtl::Library> library =
        CreateMetalLibraryFromSource(m_Device, m_Source.c_str(), m_Source.size(), true, key);
    if (!library)
        return nullptr;
    mtl::Ref<mtl::Function> function = GetMetalFunctionByName(library.Get(), m_EntryName.c_str());
    if (!function)
        return nullptr;
    // Space is reserved only once a first function exists, so a program that never compiles does
    // not allocate it.
    if (m_Functions.empty())
        m_Functions.reserve(64);
    m_Functions.emplace(key, function);
    return function.Autoreleased();
}

void GpuProgramMetal::ApplyParameters(GfxDevice& device, MetalProgramTargets& targets,
                                      const GpuProgramParameters& parameters, const uint8_t* stream, size_t size)
{
    // The values are applied on each call; only the report is limited to the first failure, so a
    // bad stream does not flood the log on each draw.
    const char* error = ApplyMetalProgramParameters(device, targets, m_Stage, parameters, stream, size);
    if (error == nullptr || m_ReportedBadStream)
        return;
    m_ReportedBadStream = true;
    LogString(Format("Metal: parameter values of program '%s' not applied: %s", m_EntryName.c_str(), error).c_str(),
              __FILE__, __LINE__, kLogModeError);
}

mtl::Ref<mtl::Library> CreateMetalLibraryFromSource(mtl::Device* device, const char* source, size_t length,
                                                    bool fastMath, MetalRemapKey key)
{
    if (device == nullptr)
        return nullptr;
    mtl::Ref<mtl::CompileOptions> options = NewMetalDescriptor<mtl::CompileOptions>(kMetalClassCompileOptions);
    if (options)
        options->fastMathEnabled = fastMath;
    const core::string text = MakeMetalRemapSource(source != nullptr ? source : "", source != nullptr ? length : 0,
                                                   key);
    mtl::Ref<mtl::Error> error;
    mtl::Ref<mtl::Library> library =
        device->NewLibraryWithSource(std::string(text.c_str(), text.size()), options.Get(), &error);
    // Checked separately from the library, because a warning sets the error while the library is
    // still valid and returned below.
    if (error)
    {
        const std::string& description = error->LocalizedDescription();
        ConsolePrintf("%s\n%s\n\n", description.empty() ? "<unknown>" : description.c_str(),
                      error->LocalizedFailureReason().c_str());
        // Prints the text as it was compiled, with any remap defines in front, so line numbers in
        // the compiler's message match it.
        PrintLines(text.c_str());
    }
    return library;
}

mtl::Ref<mtl::Function> GetMetalFunctionByName(mtl::Library* library, const char* entryName)
{
    if (library == nullptr)
        return nullptr;
    mtl::Ref<mtl::Function> function = library->NewFunctionWithName(entryName != nullptr ? entryName : "");
    if (!function)
        ConsolePrintf("Metal: Failed to get shader entry point '%s'\n", entryName != nullptr ? entryName : "");
    return function;
}

GpuProgram* CreateGpuProgramMetal(int programType, const uint8_t* code, size_t codeSize, GpuProgramCreateInfo& info)
{
    GpuProgramMetal* program = new GpuProgramMetal(GetMetalDevice());
    const MetalProgramBlob blob = ReadMetalProgramBlob(code, codeSize);
    if (blob.valid)
        program->CreateFromShaderLabSource(programType, blob.entryName.c_str(), blob.source, blob.sourceLength);
    // The sub-program's channel map (the attribute each channel is read
    // from, -1 for none) travels in the stage words; a request that names
    // no attribute (the record's default) keeps the program's own map.
    int32_t attributes[8];
    // The two word arrays fill one map of eight channels, with the second starting at channel 4.
    std::memcpy(attributes, info.stageWordsA, sizeof info.stageWordsA);
    std::memcpy(attributes + 4, info.stageWordsB, sizeof info.stageWordsB);
    // One attribute of 0 or more is enough to replace the whole map, its -1 entries included. With
    // all eight at -1, the program keeps channel i reading attribute i.
    bool given = false;
    for (int32_t attribute : attributes)
        given = given || attribute >= 0;
    if (given)
        program->SetChannelAttributes(attributes);
    return program;
}

void InstallGpuProgramFactoryMetal()
{
    SetGpuProgramFactories(nullptr, &CreateGpuProgramMetal);
}
