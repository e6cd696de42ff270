// Fuzzes the drawing and material natives that take script numbers and
// arrays: ComputeBuffer.InternalSetData, Material.SetPass,
// Graphics.Internal_SetRandomWriteTargetBuffer and GL.BeginInternal. The input
// is a list of operations, each an opcode byte and four 32-bit integers; the
// arrays are of bytes, ints, Vector4 or Matrix4x4 of lengths from the input.
// Whatever the numbers, a refusal is a managed exception of the expected kind
// or a logged error, and no byte outside the array or the buffer is touched.
#include "Tools/Fuzz/FuzzSupport.h"
#include "Tools/Fuzz/ScriptingFuzzSupport.h"

#include "Managed/DorodEngine/ComputeBuffer.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"

#include <cstring>
#include <string>

namespace
{
using namespace DorodEngine;

DorodEngine::Material_o* s_FuzzMaterial = nullptr;

// The program's own assembly holds no classes.
vo::ImageInfo* RegisterGraphicsFuzzAssembly()
{
    return vo::ImageGetOrCreate("GraphicsBindingsFuzz.dll");
}

void StartGraphicsFuzzing()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    StartScriptingForFuzzing("GraphicsBindingsFuzz.dll", &RegisterGraphicsFuzzAssembly);
    RegisterAllInternalCalls();
    // The device lives as long as the process: destroyed at exit, it would
    // lock the engine's statics after they are gone.
    static GfxDeviceNull* s_Device = new GfxDeviceNull();
    SetRealGfxDevice(s_Device);
    SetGfxDevice(s_Device);
    GetGraphicsCaps().shaderCaps |= 0x4000;
    GetGraphicsCaps().maxRandomWriteTargets = 8;
    Material* material = Material::CreateMaterial(nullptr, 0);
    s_FuzzMaterial = static_cast<Material_o*>(GetOrCreateScriptingWrapper(material));
    vo::GCHandleNew(s_FuzzMaterial, vo::kGCHandleKindStrong);
}

int32_t ReadFuzzInt(const uint8_t*& data, const uint8_t* end)
{
    uint8_t bytes[4] = {};
    for (uint8_t& byte : bytes)
        if (data < end)
            byte = *data++;
    int32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

// An array of one of four element types, at most 64 elements.
vo::Vo2ZozArray* FuzzArray(int32_t kind, int32_t length)
{
    const intptr_t count = intptr_t(uint32_t(length) % 65u);
    switch (uint32_t(kind) % 4u)
    {
    case 0: return vo::Array<uint8_t>::New(count);
    case 1: return vo::Array<int32_t>::New(count);
    case 2: return vo::Array<Vector4_v>::New(count);
    default: return vo::Array<Matrix4x4_v>::New(count);
    }
}

// The exceptions a refused argument may raise.
bool ExpectedRefusal(const vo::ManagedException& e)
{
    const std::string name = vo::ClassGetFullName(e.GetException()->klass);
    return name == "System.ArgumentException" || name == "System.IndexOutOfRangeException" ||
           name == "System.NullReferenceException" || name == "DorodEngine.DorodException";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    StartGraphicsFuzzing();
    const uint8_t* end = data + size;
    // A buffer of count and stride from the first two numbers, at most 4 KiB.
    const int32_t count = int32_t(1 + uint32_t(ReadFuzzInt(data, end)) % 64u);
    const int32_t stride = int32_t(4 * (1 + uint32_t(ReadFuzzInt(data, end)) % 16u));
    ComputeBuffer_o* buffer = NewComputeBuffer(count, stride, 0);
    int operations = 0;
    while (data < end && operations++ < 64)
    {
        const uint8_t opcode = *data++;
        const int32_t a = ReadFuzzInt(data, end);
        const int32_t b = ReadFuzzInt(data, end);
        const int32_t c = ReadFuzzInt(data, end);
        const int32_t d = ReadFuzzInt(data, end);
        try
        {
            switch (opcode % 5u)
            {
            case 0:
                buffer->InternalSetData(FuzzArray(a, b), c, d, int32_t(uint32_t(c ^ d) % 130u) - 1,
                                        int32_t(uint32_t(a) % 70u) - 1);
                break;
            case 1: buffer->InternalSetData(FuzzArray(a, b), b, c, d, a); break;
            case 2: s_FuzzMaterial->SetPass(a); break;
            case 3:
            {
                typedef void (*SetFn)(int32_t, vo::Vo2ZozObject*, int32_t);
                static const SetFn set = reinterpret_cast<SetFn>(const_cast<void*>(
                    ScriptingResolveInternalCall("DorodEngine.Graphics::Internal_SetRandomWriteTargetBuffer")));
                set(a, (b & 1) != 0 ? buffer : nullptr, c);
                break;
            }
            default:
                GL_o::Begin(a);
                GL_o::Vertex3(float(b), float(c), float(d));
                GL_o::End();
                break;
            }
        }
        catch (const vo::ManagedException& e)
        {
            DOROD_FUZZ_CHECK(ExpectedRefusal(e));
        }
    }
    buffer->Release();
    return 0;
}
