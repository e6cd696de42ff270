// Fuzzes the natives scripts fill textures and meshes through: the input is
// a list of calls, each an operation byte and its arguments, on a small
// readable texture with mipmaps, a small volume texture and a mesh made from
// script: SetPixel, GetPixelBilinear, SetPixels, GetPixels and ReadPixels of
// the 2D texture with arbitrary rectangles, block sizes, mip levels and
// array lengths, the volume's SetPixels, Sprite.Create with arbitrary
// rectangles and values, and the mesh's channel, triangle, index and
// sub-mesh natives with arbitrary channels, formats, dimensions, counts and
// element types. Whatever the bytes, no call touches memory outside the
// pixels, the arrays or the mesh, and every refusal is a managed exception
// or a logged error.
#include "Tools/Fuzz/FuzzSupport.h"
#include "Tools/Fuzz/ScriptingFuzzSupport.h"

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Texture3D.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <cstring>

namespace
{
using namespace DorodEngine;

void StartPixelAndMeshFuzzing()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    // Everything below runs once per process; later inputs reuse the same runtime, natives and
    // device.
    s_Started = true;
    StartScriptingForFuzzing(nullptr, nullptr);
    // Fills the table that NativeOf looks names up in, so it has to run before the first call.
    RegisterAllInternalCalls();
    // Static, because the device is installed by address and has to outlive every input.
    static GfxDeviceNull s_Device;
    SetGfxDevice(&s_Device);
    // Set by hand so that volume textures count as supported whatever the null device reports.
    GetGraphicsCaps().has3DTexture = true;
}

// The input read front to back; past its end every value is 0.
struct NativeCallReader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    // Running dry is no error: a call cut short by the end of the input still runs, with zeros for
    // its missing bytes, and only the loop over calls asks More.
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    // Puts four bytes together lowest first, whatever the host's byte order: 01 02 00 00 gives
    // 513. The shifts are done unsigned, so a high top byte does not overflow a signed value.
    int32_t Int()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(Byte()) << (8 * i);
        return int32_t(v);
    }
    // A small value mostly, an arbitrary one when the first byte's top bit
    // is set.
    int32_t SmallOrAny()
    {
        // Bytes 0 to 127 give -32 to 95, so values just outside a small texture come up often: 32
        // gives 0, 40 gives 8, the first column past an 8-wide level. From 128 on, the byte is
        // only a marker and the next four are the value. Past the end of the input the result is
        // -32.
        const uint8_t b = Byte();
        return (b & 0x80) != 0 ? Int() : int32_t(b) - 32;
    }
    // Works like SmallOrAny: a first byte below 128 gives a whole number from -32 to 95, and any
    // other is followed by four bytes taken as a raw float, so NaN, infinities and denormals can
    // occur.
    float Float()
    {
        const uint8_t kind = Byte();
        if ((kind & 0x80) == 0)
            return float(int32_t(kind) - 32);
        const int32_t bits = Int();
        float f;
        // Copies the bits instead of converting the number, which keeps every float pattern
        // reachable.
        std::memcpy(&f, &bits, sizeof(f));
        return f;
    }
};

// Finds a native by its full signature text and casts it to F. The cast is unchecked, so F has to
// follow the native's real parameters; a name that does not resolve stops the run here.
template <class F> F NativeOf(const char* name)
{
    F f = reinterpret_cast<F>(const_cast<void*>(ScriptingResolveInternalCall(name)));
    DOROD_FUZZ_CHECK(f != nullptr);
    return f;
}

// A managed array of one of the mesh channels' element kinds (or ints), of
// up to 255 elements.
vo::Vo2ZozArray* MeshArrayOfKind(uint8_t kind, uintptr_t length)
{
    // Kind 5 after the modulo is the int array, and the triangle call in CallOne relies on that
    // number when it casts.
    switch (kind % 6)
    {
        case 0: return vo::Array<Vector2_v>::New(length);
        case 1: return vo::Array<Vector3_v>::New(length);
        case 2: return vo::Array<Vector4_v>::New(length);
        case 3: return vo::Array<Color_v>::New(length);
        case 4: return vo::Array<Color32_v>::New(length);
        default: return vo::Array<int32_t>::New(length);
    }
}

// Decodes one operation and its arguments and runs it. The objects are shared by all calls of an
// input, so a later call meets the state earlier ones left, such as a changed sub-mesh count.
// Managed exceptions are not caught here but in the caller's loop.
void CallOne(NativeCallReader& in, Texture2D_o* texture, Texture3D_o* volume, Mesh_o* mesh)
{
    using Self = vo::Vo2ZozObject*;
    using Array = vo::Vo2ZozArray*;
    // The modulus has to equal the number of cases, with default standing for 11. A byte of 26,
    // for example, selects case 2.
    switch (in.Byte() % 12)
    {
        case 0:
        {
            const int32_t x = in.SmallOrAny();
            const int32_t y = in.SmallOrAny();
            texture->SetPixel(x, y, MakeColor(in.Float(), in.Float(), in.Float(), 1.0f));
            break;
        }
        case 1:
        {
            // Read into a local first, because C++ leaves the order in which arguments are
            // evaluated open, and this fixes which bytes become u.
            const float u = in.Float();
            texture->GetPixelBilinear(u, in.Float());
            break;
        }
        case 2:
        {
            const int32_t x = in.SmallOrAny(), y = in.SmallOrAny(), w = in.SmallOrAny(), h = in.SmallOrAny();
            // 255 stands for a null array, so real arrays hold 0 to 254 colours. The full top
            // level needs 8 x 8 = 64, which leaves room for arrays both too short and too long.
            const uint8_t length = in.Byte();
            texture->SetPixels(x, y, w, h, length == 255 ? nullptr : vo::Array<Color_v>::New(length),
                                    in.SmallOrAny());
            break;
        }
        case 3:
        {
            const int32_t x = in.SmallOrAny(), y = in.SmallOrAny(), w = in.SmallOrAny(), h = in.SmallOrAny();
            vo::Array<Color_v>* got = texture->GetPixels(x, y, w, h, in.SmallOrAny());
            // Never more colours than level 0 holds.
            DOROD_FUZZ_CHECK(got == nullptr || vo::ArrayLength(got) <= 8u * 8u);
            break;
        }
        case 4:
        {
            const float x = in.Float(), y = in.Float(), w = in.Float(), h = in.Float();
            const int32_t dx = in.SmallOrAny();
            texture->ReadPixels(MakeRect(x, y, w, h), dx, in.SmallOrAny());
            break;
        }
        case 5:
        {
            // The volume's top level takes 4 x 4 x 2 = 32 colours, so this length can also fall on
            // either side of the fit.
            const uint8_t length = in.Byte();
            volume->SetPixels(length == 255 ? nullptr : vo::Array<Color_v>::New(length),
                                     in.SmallOrAny());
            break;
        }
        case 6:
        {
            const float x = in.Float(), y = in.Float(), w = in.Float(), h = in.Float();
            const Vector2_v pivot = MakeVector2(in.Float(), in.Float());
            const float ppu = in.Float();
            // Negative values wrap to huge ones: -32 becomes 4294967264.
            const uint32_t extrude = uint32_t(in.SmallOrAny());
            const int32_t meshType = in.SmallOrAny();
            const Vector4_v border = MakeVector4(in.Float(), in.Float(), in.Float(), in.Float());
            Sprite_o* sprite = Sprite_o::Create(texture, MakeRect(x, y, w, h), pivot, ppu, extrude, meshType, border);
            // A sprite that was made is destroyed at once, so that up to 64 calls do not pile up
            // native sprites; a refused one leaves nothing to destroy.
            if (Sprite* made = ObjectCast<Sprite>(GetCachedPtrFromScriptingWrapper(sprite)))
                DestroyObjectHighLevel(made);
            break;
        }
        case 7:
        {
            // The channel, format and dimension are drawn independently of the array's element
            // kind and length, so descriptions that do not fit the array are tried as well. The
            // last argument, read in the call itself, is likewise free to differ from the real
            // length.
            const int32_t channel = in.SmallOrAny(), format = in.SmallOrAny(), dim = in.SmallOrAny();
            const uint8_t kind = in.Byte();
            const uint8_t length = in.Byte();
            Array values = length == 255 ? nullptr : MeshArrayOfKind(kind, length);
            NativeOf<void (*)(Self, int32_t, int32_t, int32_t, Array, int32_t)>(
                "DorodEngine.Mesh::SetArrayForChannelImpl(DorodEngine.Mesh/InternalShaderChannel,DorodEngine.Mesh/"
                "InternalVertexChannelType,System.Int32,System.Array,System.Int32)")(mesh, channel, format, dim, values,
                                                                                     in.SmallOrAny());
            break;
        }
        case 8:
        {
            const int32_t channel = in.SmallOrAny(), format = in.SmallOrAny();
            NativeOf<Array (*)(Self, int32_t, int32_t, int32_t)>(
                "DorodEngine.Mesh::GetAllocArrayFromChannelImpl(DorodEngine.Mesh/InternalShaderChannel,DorodEngine."
                "Mesh/InternalVertexChannelType,System.Int32)")(mesh, channel, format, in.SmallOrAny());
            break;
        }
        case 9:
        {
            const int32_t subMesh = in.SmallOrAny();
            const uint8_t kind = in.Byte();
            const uint8_t length = in.Byte();
            Array triangles = length == 255 ? nullptr : MeshArrayOfKind(kind, length);
            // Only here is the array known to hold ints, which makes the cast valid. The values
            // run from -8 to 247, so indices below zero and past the mesh's vertices both occur.
            if (triangles != nullptr && kind % 6 == 5)
                for (uintptr_t i = 0; i < length; ++i)
                    static_cast<vo::Array<int32_t>*>(triangles)->Data()[i] = int32_t(in.Byte()) - 8;
            // Not tied to the array's length, so it may be negative or larger than the array.
            const int32_t count = in.SmallOrAny();
            // The native takes its boolean as an int32_t, and the mask keeps that to 0 or 1.
            NativeOf<void (*)(Self, int32_t, Array, int32_t, int32_t)>(
                "DorodEngine.Mesh::SetTrianglesImpl(System.Int32,System.Array,System.Int32,System.Boolean)")(
                mesh, subMesh, triangles, count, in.Byte() & 1);
            break;
        }
        case 10:
        {
            // One number serves as the sub-mesh index for the first two natives and as the channel
            // for HasChannel. If one of them throws, those after it are skipped.
            const int32_t subMesh = in.SmallOrAny();
            NativeOf<Array (*)(Self, int32_t)>("DorodEngine.Mesh::GetTrianglesImpl(System.Int32)")(mesh, subMesh);
            NativeOf<Array (*)(Self, int32_t)>("DorodEngine.Mesh::GetIndicesImpl(System.Int32)")(mesh, subMesh);
            NativeOf<int32_t (*)(Self, int32_t)>(
                "DorodEngine.Mesh::HasChannel(DorodEngine.Mesh/InternalShaderChannel)")(mesh, subMesh);
            break;
        }
        default:
        {
            // May be negative or very large; a count that is accepted stays in force for the rest
            // of this input's calls.
            const int32_t count = in.SmallOrAny();
            NativeOf<void (*)(Self, int32_t)>("DorodEngine.Mesh::set_subMeshCount(System.Int32)")(mesh, count);
            break;
        }
    }
}
} // namespace

// Builds a fresh texture, volume and mesh for each input and destroys their native objects at the
// end, so that pixels and mesh data do not carry over from one input to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    StartPixelAndMeshFuzzing();
    auto* texture = static_cast<Texture2D_o*>(vo::ObjectNewChecked(Texture2D_o::vo_Class()));
    // The cast picks the constructor overload with four parameters. An 8 x 8 texture with mipmaps
    // has four levels, 8, 4, 2 and 1 pixels wide, so mip arguments from 0 to 3 name real ones.
    vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t, int32_t, bool)>(
        &Texture2D_o::Constructor)>::Call(texture, 8, 8, kTexFormatRGBA32, true);
    auto* volume = static_cast<Texture3D_o*>(vo::ObjectNewChecked(Texture3D_o::vo_Class()));
    vo::ConstructorThunk<&Texture3D_o::Constructor>::Call(volume, 4, 4, 2, kTexFormatRGBA32, true);
    auto* mesh = static_cast<Mesh_o*>(vo::ObjectNewChecked(Mesh_o::vo_Class()));
    vo::ConstructorThunk<&Mesh_o::Constructor>::Call(mesh);
    // The calls below are meant to reach native objects, so a wrapper left without one stops the
    // run here.
    DOROD_FUZZ_CHECK(GetCachedPtrFromScriptingWrapper(texture) != nullptr);
    DOROD_FUZZ_CHECK(GetCachedPtrFromScriptingWrapper(mesh) != nullptr);

    NativeCallReader in{data, size};
    // The cap of 64 calls bounds the time and memory one input can take; bytes left over after
    // that are ignored.
    for (int calls = 0; in.More() && calls < 64; ++calls)
    {
        try
        {
            CallOne(in, texture, volume, mesh);
        }
        catch (const vo::ManagedException&)
        {
            // A refusal raised in the script: the next call goes on.
        }
    }
    // Destroys the native objects through their wrappers; this is reached even when calls were
    // refused, since the loop catches their managed exceptions.
    DestroyObjectHighLevel(GetCachedPtrFromScriptingWrapper(texture));
    DestroyObjectHighLevel(GetCachedPtrFromScriptingWrapper(volume));
    DestroyObjectHighLevel(GetCachedPtrFromScriptingWrapper(mesh));
    return 0;
}
