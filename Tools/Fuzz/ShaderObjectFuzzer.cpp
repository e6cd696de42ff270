// Fuzzes the reading of a Shader object: the input is the object's stored
// data, read by the streamed reader and, through the class's generated type
// tree, by the tolerant reader in both byte orders. Whatever the bytes, every
// read stays inside the input, no vector of the parsed form holds more
// elements than the input has bytes, and the form read can be written again.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"

namespace
{
const TypeTree& ShaderFuzzTree()
{
    static TypeTree* tree = [] {
        TypeTree* result = new TypeTree();
        Shader* shape = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
        TypeTreeGenerator generator(0, *result);
        shape->VirtualRedirectTransfer(generator);
        DestroySingleObject(shape);
        return result;
    }();
    return *tree;
}

// Every vector of the form is bounded by the input's size.
bool ShaderFormFits(const SerializedShader& form, size_t size)
{
    if (form.m_PropInfo.m_Props.size() > size || form.m_SubShaders.size() > size ||
        form.m_Dependencies.size() > size)
        return false;
    for (const SerializedSubShader& sub : form.m_SubShaders)
    {
        if (sub.m_Passes.size() > size)
            return false;
        for (const SerializedPass& pass : sub.m_Passes)
        {
            if (pass.m_NameIndices.size() > size)
                return false;
            for (const SerializedProgram& program : pass.m_Programs)
            {
                if (program.m_SubPrograms.size() > size)
                    return false;
                for (const SerializedSubProgram& sub : program.m_SubPrograms)
                    if (sub.m_VectorParams.size() > size || sub.m_Channels.m_Channels.size() > size ||
                        sub.m_KeywordIndices.size() > size || sub.m_ConstantBuffers.size() > size)
                        return false;
            }
        }
    }
    return true;
}

void WriteShaderAgain(Shader& shader)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWriter writer(0);
    writer.GetCachedWriter().InitWrite(sink);
    shader.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    static bool started = false;
    if (!started)
    {
        StartEngineClassesForTests();
        if (!IsShaderLabInitialized())
            InitializeShaderLab();
        started = true;
    }
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);

    {
        Shader* shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, size);
        shader->VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        DOROD_FUZZ_CHECK(shader->GetParsedForm() != nullptr && ShaderFormFits(*shader->GetParsedForm(), size));
        WriteShaderAgain(*shader);
        DestroySingleObject(shader);
    }
    for (uint32_t flags : {0u, static_cast<uint32_t>(kSwapEndianess)})
    {
        Shader* shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
        SafeBinaryReader reader(flags, kMemDefault);
        reader.Init(ShaderFuzzTree(), source, 0, size);
        shader->VirtualRedirectTransfer(reader);
        reader.End();
        DOROD_FUZZ_CHECK(shader->GetParsedForm() != nullptr && ShaderFormFits(*shader->GetParsedForm(), size));
        WriteShaderAgain(*shader);
        DestroySingleObject(shader);
    }
    return 0;
}
