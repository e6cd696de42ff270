// Reflection of a linked GLSL program into GpuProgramParameters, and the
// upload of parameter value streams.
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ProgramSeamsGLES.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Capacity passed to each GL name query below. GL cuts a longer name to fit and still terminates
// it, so such a name is registered in its shortened form.
const int kNameBufferGLES = 1024;
// Set on top of the texture unit when a buffer sampler is registered as a buffer parameter: unit 3
// is stored as 0x80000003. Storage blocks are registered with their plain binding, so the bit
// tells the two apart in the same list.
const uint32_t kBufferSamplerBitGLES = 0x80000000u;
// The same idea for buffer images: it is combined with the image unit in the index given to
// AddRandomWriteParam, while the plain unit is passed beside it.
const uint32_t kBufferImageBitGLES = 0x40000000u;
// Storage-block bindings past this are refused (the table is indexed by
// binding).
const int kMaxStorageBindingGLES = 256;
// The texture dimension of buffer samplers.
const int32_t kSamplerDimensionBufferGLES = 7;

// How an element lies in the value stream: a scalar takes 4 bytes, a vector a 16-byte slot and a
// matrix 64 bytes, whatever the declared row and column counts.
enum ValueKindGLES
{
    kValueScalarGLES,
    kValueVectorGLES,
    kValueMatrixGLES
};

// Words for conversion and packing: about 2,000 bytes on the stack, the
// temporary allocator beyond.
class ScratchWordsGLES
{
public:
    // Neither storage is cleared, so a caller that leaves gaps between the words it writes must
    // zero them first. Zero words is a valid request and stays on the stack.
    explicit ScratchWordsGLES(size_t words) : m_Heap(kMemTempAlloc)
    {
        if (words <= kStackWords)
            m_Data = m_Stack;
        else
        {
            m_Heap.resize_uninitialized(words);
            m_Data = m_Heap.data();
        }
    }
    // m_Data may point into the object's own m_Stack; a member-wise copy would keep pointing into
    // the source object and dangle once that one is gone.
    ScratchWordsGLES(const ScratchWordsGLES&) = delete;
    ScratchWordsGLES& operator=(const ScratchWordsGLES&) = delete;
    uint32_t* Data() { return m_Data; }
    bool OnStack() const { return m_Data == m_Stack; }

private:
    static const size_t kStackWords = 500;
    uint32_t m_Stack[kStackWords];
    dynamic_array<uint32_t> m_Heap;
    uint32_t* m_Data;
};

// Whether count words at a equal those at b (bitwise: NaN equals itself).
inline bool SameWordsGLES(const void* a, const void* b, size_t count)
{
    // Being a bit compare, it also tells 0.0 from -0.0, which at worst costs one extra upload.
    const uint8_t* x = static_cast<const uint8_t*>(a);
    const uint8_t* y = static_cast<const uint8_t*>(b);
    if (count == 4)
    {
        // One vector, the common case: two 64-bit compares.
        uint64_t u[2], v[2];
        std::memcpy(u, x, 16);
        std::memcpy(v, y, 16);
        return ((u[0] ^ v[0]) | (u[1] ^ v[1])) == 0;
    }
    return std::memcmp(x, y, count * 4) == 0;
}

// The stream is a plain byte sequence, so values are copied out rather than read through a float
// pointer, which would assume alignment.
float ReadFloatGLES(const uint8_t* data)
{
    float value;
    std::memcpy(&value, data, 4);
    return value;
}

// Truncation toward zero, saturating; NaN gives 0.
uint32_t TruncateToIntGLES(float value, int dataType)
{
    // NaN has to go first: it fails each range test below and would reach a cast whose result is
    // undefined.
    if (std::isnan(value))
        return 0;
    if (dataType == kShaderParamUInt)
    {
        // Unsigned targets accept the negative int range as well and keep its bit pattern: -1.0
        // becomes 0xFFFFFFFF and -2.5 becomes 0xFFFFFFFE. Below that range the result stays at
        // 0x80000000.
        if (value <= -2147483648.0f)
            return uint32_t(int32_t(INT32_MIN));
        if (value >= 4294967296.0f)
            return 0xFFFFFFFFu;
        // Casting a negative float straight to uint32_t is undefined in C++, hence the detour
        // through int32_t. Both casts are in range because of the two tests above.
        return value < 0.0f ? uint32_t(int32_t(value)) : uint32_t(value);
    }
    // Data types other than kShaderParamUInt, bool included, take this signed path. The limits are
    // exact powers of two as floats; INT32_MAX itself has no float form, so the upper test is
    // against 2147483648.
    if (value <= -2147483648.0f)
        return uint32_t(int32_t(INT32_MIN));
    if (value >= 2147483648.0f)
        return uint32_t(INT32_MAX);
    return uint32_t(int32_t(value));
}

// The GL matrix type of an hlslcc_mtx<A>x<B> name: row B, column A.
GLenum HlslccMatrixTypeGLES(int a, int b)
{
    // Both arguments must be 2 to 4, which the caller checks before the call. GL names the column
    // count first, so B is the number of columns and A the number of rows: hlslcc_mtx4x3 reads
    // kTypes[1][2], GL_FLOAT_MAT3x4, three columns of four floats.
    static const GLenum kTypes[3][3] = {{GL_FLOAT_MAT2, GL_FLOAT_MAT2x3, GL_FLOAT_MAT2x4},
                                        {GL_FLOAT_MAT3x2, GL_FLOAT_MAT3, GL_FLOAT_MAT3x4},
                                        {GL_FLOAT_MAT4x2, GL_FLOAT_MAT4x3, GL_FLOAT_MAT4}};
    return kTypes[b - 2][a - 2];
}

// One row per GL scalar or vector type that reflection registers through AddVectorParam; scalars
// count as vectors of one column.
struct VectorTypeGLES
{
    GLenum type;
    int dataType;
    int columns;
};
const VectorTypeGLES kVectorTypesGLES[] = {
    {GL_FLOAT, kShaderParamFloat, 1},      {GL_FLOAT_VEC2, kShaderParamFloat, 2},
    {GL_FLOAT_VEC3, kShaderParamFloat, 3}, {GL_FLOAT_VEC4, kShaderParamFloat, 4},
    {GL_INT, kShaderParamInt, 1},          {GL_INT_VEC2, kShaderParamInt, 2},
    {GL_INT_VEC3, kShaderParamInt, 3},     {GL_INT_VEC4, kShaderParamInt, 4},
    {GL_BOOL, kShaderParamBool, 1},        {GL_BOOL_VEC2, kShaderParamBool, 2},
    {GL_BOOL_VEC3, kShaderParamBool, 3},   {GL_BOOL_VEC4, kShaderParamBool, 4},
    {GL_UNSIGNED_INT, kShaderParamUInt, 1}, {GL_UNSIGNED_INT_VEC2, kShaderParamUInt, 2},
    {GL_UNSIGNED_INT_VEC3, kShaderParamUInt, 3}, {GL_UNSIGNED_INT_VEC4, kShaderParamUInt, 4}};

// Rows come before columns here, the reverse of the GL names: GL_FLOAT_MAT2x3 has 2 columns of 3
// rows and is listed as 3, 2.
struct MatrixTypeGLES
{
    GLenum type;
    int rows;
    int columns;
};
const MatrixTypeGLES kMatrixTypesGLES[] = {{GL_FLOAT_MAT2, 2, 2},   {GL_FLOAT_MAT3, 3, 3},   {GL_FLOAT_MAT4, 4, 4},
                                           {GL_FLOAT_MAT2x3, 3, 2}, {GL_FLOAT_MAT2x4, 4, 2}, {GL_FLOAT_MAT3x2, 2, 3},
                                           {GL_FLOAT_MAT3x4, 4, 3}, {GL_FLOAT_MAT4x2, 2, 4}, {GL_FLOAT_MAT4x3, 3, 4}};

// Image types: 0 not an image, 1 an image, 2 a buffer image.
int ImageKindGLES(GLenum type)
{
    switch (type)
    {
        case GL_IMAGE_2D:
        case GL_IMAGE_3D:
        case GL_IMAGE_CUBE:
        case GL_IMAGE_2D_ARRAY:
        case GL_INT_IMAGE_2D:
        case GL_INT_IMAGE_3D:
        case GL_INT_IMAGE_CUBE:
        case GL_INT_IMAGE_2D_ARRAY:
        case GL_UNSIGNED_INT_IMAGE_2D:
        case GL_UNSIGNED_INT_IMAGE_3D:
        case GL_UNSIGNED_INT_IMAGE_CUBE:
        case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
            return 1;
        case GL_IMAGE_BUFFER:
        case GL_INT_IMAGE_BUFFER:
        case GL_UNSIGNED_INT_IMAGE_BUFFER:
            return 2;
        default:
            return 0;
    }
}

// An atomic counter met in the uniform loop, held back until the storage blocks are known. The
// name has lost its "_counter" suffix so that it can be compared with a block name.
struct PendingCounterGLES
{
    std::string name;
    int binding;
    int offset;
};

// A slot of the table indexed by storage binding. Slots that come into being only because a higher
// binding made the table grow keep used at false; a counter binding of -1 means that no counter
// was paired with the block.
struct StorageBlockGLES
{
    std::string name;
    int counterBinding = -1;
    int counterOffset = -1;
    bool used = false;
};

GLint ResourcePropertyGLES(const CallWrapperGLES& api, GLuint program, GLenum interface, GLuint index,
                           GLenum property)
{
    // Starting from -1 makes a query that writes nothing look like "no binding" or "no index",
    // which the callers test for.
    GLint value = -1;
    api.gl.glGetProgramResourceiv(program, interface, index, 1, &property, 1, nullptr, &value);
    return value;
}
} // namespace

// The reflection proper; the program is bound.
void FillProgramParametersGLSL(CallWrapperGLES& api, GLuint program, GpuProgramParameters& parameters,
                               GpuProgramNameList* names)
{
    // Runs in a fixed order: uniform blocks, atomic counter buffers, uniforms, then storage
    // blocks. Uniforms need the counter buffer bindings, and storage blocks need the counters that
    // the uniform loop has collected. The program must be bound because glUniform1i below writes
    // to the current program.
    const GraphicsCaps& graphicsCaps = GetGraphicsCaps();
    const bool hasUniformBuffers = graphicsCaps.gles.hasUniformBuffers;
    const bool hasComputeShaders = HasComputeShadersGLES(graphicsCaps);
    char name[kNameBufferGLES];

    if (hasUniformBuffers)
    {
        GLint blocks = 0;
        api.gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        for (GLint i = 0; i < blocks; ++i)
        {
            GLsizei length = 0;
            name[0] = '\0';
            api.gl.glGetActiveUniformBlockName(program, GLuint(i), kNameBufferGLES, &length, name);
            GLint size = 0;
            api.gl.glGetActiveUniformBlockiv(program, GLuint(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            parameters.AddConstantBuffer(name, size, i, false);
            // Block i is tied to binding point i, the same number given to AddConstantBuffer, so
            // the block index, the registered bind index and the GL binding agree.
            api.gl.glUniformBlockBinding(program, GLuint(i), GLuint(i));
        }
    }

    // Bindings in order of active counter buffer index, because a counter uniform reports that
    // index and not the binding itself.
    std::vector<GLint> counterBufferBindings;
    if (hasComputeShaders)
    {
        GLint count = 0;
        api.gl.glGetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &count);
        for (GLint i = 0; i < count; ++i)
            counterBufferBindings.push_back(
                ResourcePropertyGLES(api, program, GL_ATOMIC_COUNTER_BUFFER, GLuint(i), GL_BUFFER_BINDING));
    }

    std::vector<PendingCounterGLES> pendingCounters;
    int nextTextureUnit = 0;
    GLint uniforms = 0;
    api.gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint i = 0; i < uniforms; ++i)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        name[0] = '\0';
        api.gl.glGetActiveUniform(program, GLuint(i), kNameBufferGLES, &length, &size, &type, name);
        name[kNameBufferGLES - 1] = '\0';
        // The length is taken again from the terminated buffer, so the suffix and prefix tests
        // below work on what is really in it.
        length = GLsizei(std::strlen(name));
        // Names starting with "gl_" are reserved for GLSL built-ins, which take no values from the
        // stream.
        if (std::strncmp(name, "gl_", 3) == 0)
            continue;

        GLint location = api.gl.glGetUniformLocation(program, name);
        GLint blockIndex = -1;
        GLint counterBufferIndex = -1;
        // Uniform block members and atomic counters have no location. For them the variable is
        // reused to hold the byte offset inside their buffer, so the index stored with a parameter
        // is a location for plain uniforms and an offset for block members.
        if (location == -1 && hasUniformBuffers)
        {
            const GLuint index = GLuint(i);
            api.gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &location);
            api.gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
            // A uniform with neither a location nor a block may be an atomic counter, so its
            // counter buffer is looked up; other types ignore the result.
            if (blockIndex < 0 && hasComputeShaders)
                counterBufferIndex =
                    ResourcePropertyGLES(api, program, GL_UNIFORM, index, GL_ATOMIC_COUNTER_BUFFER_INDEX);
        }

        const char* paramName = name;
        int flags = kValueParamMatrix;
        // Matrices may arrive as arrays of vectors whose name carries the shape. For example
        // "hlslcc_mtx4x4Foo[0]" with size 4 becomes "Foo", one GL_FLOAT_MAT4; with size 8 it
        // becomes "Foo[0]" with size 2 and goes through the array handling below. The length test
        // keeps the reads of characters 10 and 12 inside the name.
        if (std::strncmp(name, "hlslcc_mtx", 10) == 0 && length >= 13)
        {
            const int a = name[10] - '0';
            const int b = name[12] - '0';
            if (a >= 2 && a <= 4 && b >= 2 && b <= 4)
            {
                type = HlslccMatrixTypeGLES(a, b);
                // GL counted vectors, and each matrix uses b of them, so the division yields the
                // number of matrices.
                size /= b;
                paramName = name + 13;
                length -= 13;
                // A single matrix loses the "[0]" that came from its being an array of vectors;
                // otherwise its name would still look like an array's.
                if (size == 1 && length >= 3 && std::strcmp(name + std::strlen(name) - 3, "[0]") == 0)
                {
                    name[std::strlen(name) - 3] = '\0';
                    length -= 3;
                }
                // The flag makes SetMatrixValues upload with the vector calls, since GL rejects a
                // glUniformMatrix call on a uniform declared as vectors.
                flags = kValueParamMatrix | kValueParamMatrixAsVectors;
            }
        }

        length = GLsizei(std::strlen(paramName));
        int arraySize = 0;
        bool endsWithZero = false;
        // Arrays are registered once, under the name without its "[0]". An array reported in
        // another form is logged and left out, while the remaining uniforms are still processed.
        if (IsGlslArrayUniform(paramName, length, size, endsWithZero))
        {
            if (!endsWithZero)
            {
                LogString(Format("GLSL: unsupported array parameter '%s'", paramName).c_str(), __FILE__, __LINE__,
                          kLogModeError);
                continue;
            }
            // The cut is made in name, but paramName points into the same buffer and shares its
            // end, so it gets shorter too.
            name[std::strlen(name) - 3] = '\0';
            length -= 3;
            arraySize = size;
        }
        else if (std::strncmp(paramName, "hlslcc_zcmp", 11) == 0)
        {
            // The prefix is dropped so that the parameter is registered under the name that
            // follows it.
            paramName += 11;
            length -= 11;
        }

        bool handled = false;
        // arraySize is still 0 here for a uniform that is not an array.
        for (const VectorTypeGLES& vector : kVectorTypesGLES)
        {
            if (vector.type == type)
            {
                parameters.AddVectorParam(paramName, location, arraySize, vector.dataType, vector.columns,
                                          blockIndex, names);
                handled = true;
                break;
            }
        }
        for (const MatrixTypeGLES& matrix : kMatrixTypesGLES)
        {
            if (!handled && matrix.type == type)
            {
                parameters.AddMatrixParam(paramName, location, arraySize, kShaderParamFloat, matrix.rows,
                                          matrix.columns, blockIndex, flags, names);
                handled = true;
            }
        }
        if (handled)
            continue;

        if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
        {
            const size_t nameLength = std::strlen(paramName);
            // Nine characters is the suffix plus at least one of a name: "Foo_counter" is kept as
            // "Foo". Counters named otherwise are skipped without a message.
            if (hasComputeShaders && nameLength >= 9 &&
                std::strcmp(paramName + nameLength - 8, "_counter") == 0)
            {
                const int binding = counterBufferIndex >= 0 && size_t(counterBufferIndex) < counterBufferBindings.size()
                                        ? counterBufferBindings[size_t(counterBufferIndex)]
                                        : -1;
                pendingCounters.push_back({std::string(paramName, nameLength - 8), binding, location});
            }
            continue;
        }
        const int32_t dimension = api.translate.GetSamplerDimension(type);
        if (dimension >= 0)
        {
            // Units are handed out in the order in which the samplers are met, starting at 0, and
            // written into the program at once. Buffer samplers draw from the same sequence, so no
            // two sampler uniforms share a unit.
            const int unit = nextTextureUnit++;
            api.gl.glUniform1i(location, unit);
            if (dimension == kSamplerDimensionBufferGLES)
                parameters.AddBufferParam(paramName, int(uint32_t(unit) | kBufferSamplerBitGLES), names);
            else
                parameters.AddTextureParam(paramName, unit, -1, dimension, names);
            continue;
        }
        const int imageKind = ImageKindGLES(type);
        if (imageKind != 0)
        {
            // Image units are read back instead of assigned: in OpenGL ES the unit comes from the
            // shader's binding layout and cannot be set with glUniform1i. Types that are neither
            // sampler nor image end here with nothing registered.
            GLint unit = 0;
            api.gl.glGetUniformiv(program, location, &unit);
            const uint32_t index = uint32_t(unit) | (imageKind == 2 ? kBufferImageBitGLES : 0u);
            parameters.AddRandomWriteParam(paramName, int(index), unit, names);
        }
    }

    if (hasComputeShaders)
    {
        std::vector<StorageBlockGLES> storage;
        GLint count = 0;
        api.gl.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
        for (GLint i = 0; i < count; ++i)
        {
            GLsizei length = 0;
            name[0] = '\0';
            api.gl.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), kNameBufferGLES, &length,
                                            name);
            name[kNameBufferGLES - 1] = '\0';
            const GLint binding =
                ResourcePropertyGLES(api, program, GL_SHADER_STORAGE_BLOCK, GLuint(i), GL_BUFFER_BINDING);
            // This test has to come before the resize: it keeps a negative or huge binding from
            // turning into an enormous table size.
            if (binding < 0 || binding >= kMaxStorageBindingGLES)
            {
                LogString(Format("GLSL: storage block '%s' has an unsupported binding %d", name, binding).c_str(),
                          __FILE__, __LINE__, kLogModeError);
                continue;
            }
            // Bindings may come in any order and with gaps. Blocks at 0 and 3 give four slots,
            // with 1 and 2 unused. The reference below is taken after the resize because growing
            // moves the elements.
            if (size_t(binding) >= storage.size())
                storage.resize(size_t(binding) + 1);
            StorageBlockGLES& block = storage[size_t(binding)];
            block.name = name;
            block.used = true;
            for (size_t p = 0; p < pendingCounters.size(); ++p)
            {
                // A counter belongs to the block of the same name. Once paired it is erased, so
                // what remains after the loop are counters without a block; the break follows at
                // once because erasing shifts the indices.
                if (pendingCounters[p].name == block.name)
                {
                    block.counterBinding = pendingCounters[p].binding;
                    block.counterOffset = pendingCounters[p].offset;
                    pendingCounters.erase(pendingCounters.begin() + std::ptrdiff_t(p));
                    break;
                }
            }
        }
        // Bindings no block uses register nothing: a placeholder would bind
        // a buffer where none is read.
        for (size_t binding = 0; binding < storage.size(); ++binding)
        {
            const StorageBlockGLES& block = storage[binding];
            if (block.used)
                parameters.AddBufferParam(block.name.c_str(), int(binding), names, block.counterBinding,
                                          block.counterOffset);
        }
        // Counters without a matching block are still registered, with index -1 and their own
        // binding and offset.
        for (const PendingCounterGLES& counter : pendingCounters)
            parameters.AddBufferParam(counter.name.c_str(), -1, names, counter.binding, counter.offset);
    }

    parameters.Finalize();
}

void GlslGpuProgramGLES::FillParameters(GpuProgramParameters& parameters, GpuProgramNameList* names)
{
    CallWrapperGLES* api = GetCurrentCallWrapperGLES();
    // Both 0 and 0xFFFFFFFF stand for "no program". The parameters are then left as they were
    // passed in, and Finalize is not called on them.
    if (m_Program == 0 || m_Program == 0xFFFFFFFFu || api == nullptr)
        return;
    BindProgramAndStageGLES(*api, m_Program, HasTessellation(), m_TessellationOutputVertexCount, 0);
    FillProgramParametersGLSL(*api, m_Program, parameters, names);
    if (UniformBlockCacheSeamGLES* cache = GetUniformBlockCacheSeamGLES())
    {
        // Announces each block's name and size to the cache; ApplyParameters later finds the block
        // with the same pair.
        for (const ConstantBuffer& block : parameters.GetConstantBuffers())
            cache->SetConstantBufferInfo(block.nameId, block.size);
    }
}

void GlslGpuProgramGLES::ReportBadStream(const char* what)
{
    // One message per program object: a bad stream would probably return with each draw and flood
    // the log. Values applied before the fault was found stay applied.
    if (m_ReportedBadStream)
        return;
    m_ReportedBadStream = true;
    LogString(Format("GLSL program %u: parameter values not applied: %s", m_Program, what).c_str(), __FILE__,
              __LINE__, kLogModeError);
}

// The stream holds, in order: a run of global values, one run per constant buffer in
// GetConstantBuffers order, a texture count with 12 bytes per texture, and index and handle pairs
// of buffers ended by an index of -1. There are no section sizes, so a section can be found only
// by reading past the ones before it, and a fault in one ends the whole call.
void GlslGpuProgramGLES::ApplyParameters(GfxDevice& device, const GpuProgramParameters& parameters,
                                         const uint8_t* stream, size_t size)
{
    CallWrapperGLES* apiPointer = GetCurrentCallWrapperGLES();
    if (m_Program == 0 || m_Program == 0xFFFFFFFFu || apiPointer == nullptr)
        return;
    CallWrapperGLES& api = *apiPointer;
    BindProgramAndStageGLES(api, m_Program, HasTessellation(), m_TessellationOutputVertexCount, m_ClipDistanceMask);
    UniformBlockCacheSeamGLES* cache = GetUniformBlockCacheSeamGLES();
    // Bindings are forgotten on each apply and set again below for the blocks this program uses.
    if (cache != nullptr)
        cache->ForgetBindings();
    // Without a stream the call still binds the program and does nothing more.
    if (stream == nullptr)
        return;

    const uint8_t* position = stream;
    const uint8_t* const end = stream + size;
    // A global run equal to the last one applied changes nothing: every
    // value in it already equals its cache entry. Runs with a value past
    // the cache's compare limit are not kept, so those values are still
    // sent each time.
    const uint8_t* const runStart = position;
    const size_t lastBytes = m_LastGlobalRun.size();
    // The saved bytes include the run's end marker, so a match covers a complete run and not just
    // the start of a longer one. Position then moves to the first block's run, as if the values
    // had been read.
    if (lastBytes != 0 && size_t(end - position) >= lastBytes &&
        std::memcmp(m_LastGlobalRun.data(), runStart, lastBytes) == 0)
        position = runStart + lastBytes;
    else
    {
        // Cleared before any value is sent: if the run fails halfway, some uniforms have already
        // changed, and the old bytes must not match a later stream.
        m_LastGlobalRun.clear();
        bool sendsLarge = false;
        if (!ApplyValueRun(api, parameters.GetValueParams(), 0, nullptr, -1, position, end, &sendsLarge))
            return;
        if (!sendsLarge)
        {
            // ApplyValueRun has moved position past the end marker, so the difference is the run's
            // full length.
            m_LastGlobalRun.resize_uninitialized(size_t(position - runStart));
            std::memcpy(m_LastGlobalRun.data(), runStart, m_LastGlobalRun.size());
        }
    }
    // Cache entries are numbered with the globals first and then block after block. With 10
    // globals and a first block of 4 values, the blocks start at 10 and 14. The order must be the
    // one in which m_ValueCache.offsets was laid out.
    size_t cacheBase = parameters.GetValueParams().size();
    for (const ConstantBuffer& block : parameters.GetConstantBuffers())
    {
        void* handle = cache != nullptr ? cache->FindBlock(block.nameId, block.size) : nullptr;
        if (handle != nullptr)
            cache->SetBlockBinding(handle, block.bindIndex);
        // Called even when the block has no handle: its values are not written then, but they must
        // be read past to reach the next section.
        if (!ApplyValueRun(api, block.values, cacheBase, handle, block.size, position, end))
            return;
        cacheBase += block.values.size();
    }

    if (size_t(end - position) < 4)
        return ReportBadStream("the texture section is missing");
    int32_t textureCount = 0;
    std::memcpy(&textureCount, position, 4);
    // Dividing the bytes left avoids a product that a corrupt count could overflow. A count of 3
    // needs 36 bytes after the count itself.
    if (textureCount < 0 || size_t(end - position - 4) / 12 < size_t(textureCount))
        return ReportBadStream("the texture section is cut short");
    // Position still points at the count here, so the reader starts from the count and returns the
    // place where the buffer section begins.
    position = ReadTextureBindings(position, device, ShaderType(1));

    const dynamic_array<GpuBufferParameter>& buffers = parameters.GetBufferParams();
    while (true)
    {
        if (size_t(end - position) < 4)
            return ReportBadStream("the buffer section is cut short");
        int32_t index = 0;
        std::memcpy(&index, position, 4);
        position += 4;
        if (index == -1)
            break;
        if (size_t(end - position) < 4)
            return ReportBadStream("the buffer section is cut short");
        uint32_t handle = 0;
        std::memcpy(&handle, position, 4);
        position += 4;
        // The index selects an entry of the program's buffer parameter list; it is not a GL
        // binding. The handle is consumed before this test so that position stays on a pair
        // boundary.
        if (index < 0 || size_t(index) >= buffers.size())
            return ReportBadStream("a buffer parameter the program lacks");
        const GpuBufferParameter& buffer = buffers[size_t(index)];
        // A pair with handle 0 is read but binds nothing.
        if (handle != 0 && cache != nullptr)
            cache->BindComputeBuffer(buffer.index, handle, buffer.reserved0, buffer.reserved1);
    }
}

bool GlslGpuProgramGLES::ApplyValueRun(CallWrapperGLES& api, const ValueParameterArray& values, size_t cacheBase,
                                       void* block, int blockSize, const uint8_t*& position, const uint8_t* end,
                                       bool* sendsLarge)
{
    // Globals pass -1 as the block size. The size and not the pointer decides, because a block
    // that the cache does not know has a null pointer and its values must still not be sent as
    // plain uniforms.
    const bool inBlock = blockSize >= 0;
    while (true)
    {
        if (size_t(end - position) < 4)
        {
            ReportBadStream("a value section is cut short");
            return false;
        }
        uint32_t header = 0;
        std::memcpy(&header, position, 4);
        position += 4;
        // A header holds the parameter index in its low 16 bits and the element count in the high
        // 16: 0x00020005 means two elements for parameter 5. Index 0xFFFF is reserved as the end
        // marker, whatever the count.
        if ((header & 0xFFFFu) == 0xFFFFu)
            return true;
        const size_t index = header & 0xFFFFu;
        const int count = int(header >> 16);
        // Both tables are checked, since the parameter list and the value cache are separate
        // arrays and the index comes from the stream.
        if (index >= values.size() || cacheBase + index >= m_ValueCache.offsets.size())
        {
            ReportBadStream("a value parameter the program lacks");
            return false;
        }
        const ValueParameter& value = values[index];
        const int kind = (value.flags & kValueParamMatrix) != 0 ? kValueMatrixGLES
                         : value.columnCount == 1                ? kValueScalarGLES
                                                                 : kValueVectorGLES;
        // Two float3 elements therefore take 32 bytes, and a 3 x 3 matrix still takes 64.
        const size_t elementSize = kind == kValueMatrixGLES ? 64 : (kind == kValueScalarGLES ? 4 : 16);
        // count < 65536 and elementSize <= 64: the product cannot wrap, and
        // it costs far less than a division.
        if (elementSize * size_t(count) > size_t(end - position))
        {
            ReportBadStream("a value section is cut short");
            return false;
        }
        const uint8_t* data = position;
        // Position advances by the count in the stream, before it is clipped below. Elements
        // beyond the declared array are skipped that way, and the next header is read from the
        // right place.
        position += elementSize * size_t(count);
        // Matrices are sent without a compare; so are values past 64 words.
        if (sendsLarge != nullptr &&
            (kind == kValueMatrixGLES || size_t(count) * size_t(value.columnCount) > 64))
            *sendsLarge = true;
        // Writing more elements than declared would run past the parameter's range in the value
        // cache.
        const int n = std::min(count, value.DeclaredCount());
        if (n <= 0)
            continue;
        if (inBlock)
        {
            if (block != nullptr)
                WriteBlockValues(value, kind, block, blockSize, n, data);
            continue;
        }
        float* cache = m_ValueCache.values.data() + m_ValueCache.offsets[cacheBase + index];
        if (n == 1 && kind == kValueVectorGLES && value.columnCount == 4 && value.dataType == kShaderParamFloat)
        {
            // One float4, the common case, without the general path's call.
            if (!SameWordsGLES(cache, data, 4))
            {
                // SetVectorValues keeps float4 values in the same unpacked form, so the two paths
                // can share one cache entry.
                std::memcpy(cache, data, 16);
                api.gl.glUniform4fv(value.index, 1, reinterpret_cast<const GLfloat*>(data));
            }
            continue;
        }
        if (kind == kValueMatrixGLES)
            SetMatrixValues(api, value, n, data);
        else if (kind == kValueScalarGLES)
            SetScalarValues(api, value, cache, n, data);
        else
            SetVectorValues(api, value, cache, n, data);
    }
}

void GlslGpuProgramGLES::SetScalarValues(CallWrapperGLES& api, const ValueParameter& value, float* cache, int n,
                                         const uint8_t* data)
{
    const size_t bytes = size_t(n) * 4;
    // The cache keeps scalars as the floats of the stream, before conversion. An int parameter
    // going from 2.7 to 2.9 is therefore sent again although both give 2. Runs longer than 64 are
    // sent without a compare.
    if (n <= 64 && SameWordsGLES(cache, data, size_t(n)))
        return;
    std::memcpy(cache, data, bytes);
    if (value.dataType == kShaderParamFloat)
    {
        api.gl.glUniform1fv(value.index, n, reinterpret_cast<const GLfloat*>(data));
        return;
    }
    // Braces are needed: with parentheses this line would declare a function taking a size_t named
    // n.
    ScratchWordsGLES scratch{size_t(n)};
    uint32_t* words = scratch.Data();
    for (int e = 0; e < n; ++e)
        words[e] = TruncateToIntGLES(ReadFloatGLES(data + size_t(e) * 4), value.dataType);
    // GL raises an error when the call does not match the uniform's base type, so unsigned values
    // need their own call. Bool uniforms accept the int call.
    if (value.dataType == kShaderParamUInt)
        api.gl.glUniform1uiv(value.index, n, words);
    else
        api.gl.glUniform1iv(value.index, n, reinterpret_cast<const GLint*>(words));
}

void GlslGpuProgramGLES::SetVectorValues(CallWrapperGLES& api, const ValueParameter& value, float* cache, int n,
                                         const uint8_t* data)
{
    // The cap keeps the index into the call tables below at 3 or less.
    const int columns = std::min(int(value.columnCount), 4);
    const bool isFloat = value.dataType == kShaderParamFloat;
    const size_t wordCount = size_t(n) * size_t(columns);
    if (isFloat && columns == 4)
    {
        // The stream's slots are the uniform's layout: no packing.
        if (wordCount <= 64 && SameWordsGLES(cache, data, wordCount))
            return;
        std::memcpy(cache, data, wordCount * 4);
        api.gl.glUniform4fv(value.index, n, reinterpret_cast<const GLfloat*>(data));
        return;
    }
    // Elements lie in 16-byte slots in the stream, but glUniform2fv and glUniform3fv expect them
    // tightly packed. For two float3 values, the first component of element 1 moves from byte 16
    // to word 3.
    ScratchWordsGLES scratch(wordCount);
    const uint8_t* packed = data;
    {
        uint32_t* words = scratch.Data();
        for (int e = 0; e < n; ++e)
        {
            for (int c = 0; c < columns; ++c)
            {
                const uint8_t* source = data + size_t(e) * 16 + size_t(c) * 4;
                uint32_t& word = words[size_t(e) * size_t(columns) + size_t(c)];
                if (isFloat)
                    std::memcpy(&word, source, 4);
                else
                    word = TruncateToIntGLES(ReadFloatGLES(source), value.dataType);
            }
        }
        packed = reinterpret_cast<const uint8_t*>(words);
    }
    // Unlike scalars, these are compared after packing and conversion, so the cache holds exactly
    // the words last sent and a change that truncates away causes no upload.
    if (wordCount <= 64 && SameWordsGLES(cache, packed, wordCount))
        return;
    std::memcpy(cache, packed, wordCount * 4);
    const GLint location = value.index;
    if (isFloat)
    {
        const GLfloat* f = reinterpret_cast<const GLfloat*>(packed);
        // The tables start with the one-component call so that columns - 1 is the index;
        // one-column values normally go to SetScalarValues.
        decltype(api.gl.glUniform1fv) calls[4] = {api.gl.glUniform1fv, api.gl.glUniform2fv, api.gl.glUniform3fv,
                                                  api.gl.glUniform4fv};
        calls[columns - 1](location, n, f);
    }
    else if (value.dataType == kShaderParamUInt)
    {
        const GLuint* u = reinterpret_cast<const GLuint*>(packed);
        decltype(api.gl.glUniform1uiv) calls[4] = {api.gl.glUniform1uiv, api.gl.glUniform2uiv, api.gl.glUniform3uiv,
                                                   api.gl.glUniform4uiv};
        calls[columns - 1](location, n, u);
    }
    else
    {
        const GLint* i = reinterpret_cast<const GLint*>(packed);
        decltype(api.gl.glUniform1iv) calls[4] = {api.gl.glUniform1iv, api.gl.glUniform2iv, api.gl.glUniform3iv,
                                                  api.gl.glUniform4iv};
        calls[columns - 1](location, n, i);
    }
}

void GlslGpuProgramGLES::SetMatrixValues(CallWrapperGLES& api, const ValueParameter& value, int n,
                                         const uint8_t* data)
{
    // Matrices take no part in the value cache, neither compared nor stored, so each one that
    // reaches this method is uploaded.
    const bool asVectors = (value.flags & kValueParamMatrixAsVectors) != 0;
    if (value.rowCount == 4 && value.columnCount == 4)
    {
        const GLfloat* f = reinterpret_cast<const GLfloat*>(data);
        if (asVectors)
            api.gl.glUniform4fv(value.index, 4 * n, f);
        else
            api.gl.glUniformMatrix4fv(value.index, n, GL_FALSE, f);
        return;
    }
    if (value.rowCount == 3 && value.columnCount == 3)
    {
        ScratchWordsGLES scratch(size_t(n) * 9);
        float* packed = reinterpret_cast<float*>(scratch.Data());
        for (int e = 0; e < n; ++e)
        {
            for (int column = 0; column < 3; ++column)
                std::memcpy(packed + e * 9 + column * 3, data + size_t(e) * 64 + size_t(column) * 16, 12);
        }
        if (asVectors)
            api.gl.glUniform3fv(value.index, 3 * n, packed);
        else
            api.gl.glUniformMatrix3fv(value.index, n, GL_FALSE, packed);
        return;
    }
    // The flag is shared with WriteBlockValues, so a program warns once in total. The stream
    // position has already moved past the matrix, so the values after it are still applied.
    if (!m_ReportedUnsupportedMatrix)
    {
        m_ReportedUnsupportedMatrix = true;
        LogString(Format("GLSL: matrix parameter '%s' of %d x %d is not uploaded: only 3 x 3 and 4 x 4 matrices are",
                         FastPropertyName::GetName(value.nameId), int(value.rowCount), int(value.columnCount))
                      .c_str(),
                  __FILE__, __LINE__, kLogModeWarning);
    }
}

// Brings the value into std140 layout and writes it at value.index, which is a byte offset for
// block members. Float vectors and 4 x 4 matrices already have that layout in the stream and are
// passed on without a copy.
void GlslGpuProgramGLES::WriteBlockValues(const ValueParameter& value, int kind, void* block, int blockSize, int n,
                                          const uint8_t* data)
{
    UniformBlockCacheSeamGLES* cache = GetUniformBlockCacheSeamGLES();
    if (cache == nullptr)
        return;
    const int columns = std::min(int(value.columnCount), 4);
    const bool isFloat = value.dataType == kShaderParamFloat;
    size_t bytes = 0;
    const uint8_t* source = data;
    size_t scratchWords = 0;
    if (kind == kValueScalarGLES)
        scratchWords = n < 2 ? 1 : size_t(n) * 4;
    else if (kind == kValueVectorGLES)
        scratchWords = isFloat ? 0 : size_t(n) * 4;
    else if (value.rowCount == 3 && value.columnCount == 3)
        scratchWords = size_t(n) * 12;
    ScratchWordsGLES scratch(scratchWords);
    uint32_t* words = scratch.Data();

    if (kind == kValueScalarGLES)
    {
        const int stride = n < 2 ? 1 : 4;
        // Scratch memory is not cleared, and the padding words are copied to the block with the
        // rest. For three scalars, 12 words are written with the values at words 0, 4 and 8.
        std::memset(words, 0, scratchWords * 4);
        for (int e = 0; e < n; ++e)
        {
            const uint8_t* element = data + size_t(e) * 4;
            if (isFloat)
                std::memcpy(&words[size_t(e) * size_t(stride)], element, 4);
            else
                words[size_t(e) * size_t(stride)] = TruncateToIntGLES(ReadFloatGLES(element), value.dataType);
        }
        bytes = scratchWords * 4;
        source = reinterpret_cast<const uint8_t*>(words);
    }
    else if (kind == kValueVectorGLES)
    {
        // A lone vector writes just its own components: std140 may place a scalar directly after a
        // float3, at offset 28 for a float3 at 16, and a full slot would overwrite it. Array
        // elements own their whole 16 bytes.
        bytes = n == 1 ? size_t(columns) * 4 : size_t(n) * 16;
        if (!isFloat)
        {
            std::memset(words, 0, scratchWords * 4);
            for (int e = 0; e < n; ++e)
            {
                // Converted vectors keep the 16-byte spacing of the stream, unlike in
                // SetVectorValues, where they are packed.
                for (int c = 0; c < columns; ++c)
                    words[size_t(e) * 4 + size_t(c)] =
                        TruncateToIntGLES(ReadFloatGLES(data + size_t(e) * 16 + size_t(c) * 4), value.dataType);
            }
            source = reinterpret_cast<const uint8_t*>(words);
        }
    }
    else if (value.rowCount == 4 && value.columnCount == 4)
    {
        bytes = size_t(n) * 64;
    }
    else if (value.rowCount == 3 && value.columnCount == 3)
    {
        // A block holds a 3 x 3 matrix as three columns of four floats (the
        // std140 column stride); the fourth float of each is padding.
        std::memset(words, 0, scratchWords * 4);
        for (int e = 0; e < n; ++e)
        {
            for (int column = 0; column < 3; ++column)
                std::memcpy(&words[size_t(e) * 12 + size_t(column) * 4], data + size_t(e) * 64 + size_t(column) * 16,
                            12);
        }
        bytes = size_t(n) * 48;
        source = reinterpret_cast<const uint8_t*>(words);
    }
    else
    {
        if (!m_ReportedUnsupportedMatrix)
        {
            m_ReportedUnsupportedMatrix = true;
            LogString(
                Format("GLSL: matrix parameter '%s' of %d x %d is not uploaded: only 3 x 3 and 4 x 4 matrices are",
                       FastPropertyName::GetName(value.nameId), int(value.rowCount), int(value.columnCount))
                    .c_str(),
                __FILE__, __LINE__, kLogModeWarning);
        }
        return;
    }
    // The sum is made in 64 bits so that a large offset cannot wrap and pass the test. In a block
    // of 64 bytes, 16 bytes at offset 48 just fit, while at 52 they are refused. A refused value
    // is dropped, and ApplyValueRun goes on with the next one.
    if (value.index < 0 || int64_t(value.index) + int64_t(bytes) > int64_t(blockSize))
    {
        ReportBadStream("a block value lies outside its block");
        return;
    }
    cache->WriteBlock(block, value.index, source, int(bytes));
}
