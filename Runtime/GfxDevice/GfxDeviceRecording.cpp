/*
 * Wraps another graphics device and writes a text line for the calls made on it, while the inner
 * device does the work. Calls without an answer are logged and then forwarded; where the answer
 * belongs in the line, the inner call comes first. Sync then copies the inner device's state back,
 * so base-class code reading this object's members sees current values. NameOf gives objects
 * repeatable names such as buffer#1 and Forget drops them, so logs can be compared as text. A few
 * operations run the base-class version on this object instead, so that their inner steps are
 * logged too.
 */
#include "Runtime/GfxDevice/GfxDeviceRecording.h"

#include <cstring>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <cstdio>

// Every call: one line "Name(arguments)", with " -> result" for calls that
// answer. Lines are built on the calling thread (the main thread, as for
// any main-thread device).
//
// The formatters stay out of line: inlined into each of the few hundred
// calls, they made this one of the slowest units of the instrumented build.

namespace
{
[[gnu::noinline]] std::string FmtInt(long long value)
{
    return std::to_string(value);
}

// The %g format keeps six significant digits and drops trailing zeros: 1.0 prints as 1, and
// 1234567 as 1.23457e+06. Two floats that differ only beyond the sixth digit therefore give the
// same log text. The longest result is around a dozen characters, well inside the 32-byte buffer.
[[gnu::noinline]] std::string FmtFloat(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

[[gnu::noinline]] std::string FmtBool(bool value)
{
    return value ? "true" : "false";
}

// A null string prints as a bare null and a real one in quotes, so a string that holds the word
// null can still be told apart. The contents are not escaped: a quote or newline in the text goes
// into the line as it is.
[[gnu::noinline]] std::string FmtText(const char* text)
{
    return text != nullptr ? "\"" + std::string(text) + "\"" : "null";
}

// Prints only whether the pointer is set. An address would change from run to run and make two
// otherwise equal logs differ; where identity matters, NameOf gives a repeatable name instead.
template<class P>
std::string FmtPtr(P pointer)
{
    return pointer != nullptr ? "ptr" : "null";
}

// Prints the raw id, not a name counted by this device. Two logs agree on textures only if both
// runs handed out the same ids.
[[gnu::noinline]] std::string FmtTex(TextureID texture)
{
    return "tex " + std::to_string(texture.m_ID);
}

// The four fields are parted by spaces, not commas, so a rectangle stays one argument in the
// comma-separated list. A 64 x 64 rectangle at the origin prints as (0 0 64 64).
[[gnu::noinline]] std::string FmtRect(const RectInt& rect)
{
    return "(" + std::to_string(rect.x) + " " + std::to_string(rect.y) + " " + std::to_string(rect.width) + " " +
           std::to_string(rect.height) + ")";
}

// Row by row, rows separated by "; ".
[[gnu::noinline]] std::string FmtMatrix(const Matrix4x4f& matrix)
{
    std::string text = "[";
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            // Reading through Get(row, column) keeps the text independent of how the matrix lies
            // in memory. The identity prints as [1 0 0 0; 0 1 0 0; 0 0 1 0; 0 0 0 1].
            text += FmtFloat(matrix.Get(row, column));
            if (column < 3)
                text += " ";
        }
        if (row < 3)
            text += "; ";
    }
    return text + "]";
}

// Components are printed as they are, without clamping, so values above 1 stay visible. Opaque red
// with half blue gives (1 0 0.5 1).
[[gnu::noinline]] std::string FmtColor(const ColorRGBAf& color)
{
    return "(" + FmtFloat(color.r) + " " + FmtFloat(color.g) + " " + FmtFloat(color.b) + " " + FmtFloat(color.a) +
           ")";
}

[[gnu::noinline]] std::string FmtDesc(const GfxBufferDesc& desc)
{
    static const char* const kTargets[] = {"vertex", "index", "compute"};
    // The target is checked before it indexes the table, so a value outside 0 to 2 prints as
    // unknown instead of reading past the three names. Target 1 with 8 bytes and zero stride and
    // mode gives "index 8 bytes, stride 0, mode 0".
    const char* target = desc.target >= 0 && desc.target <= 2 ? kTargets[desc.target] : "unknown";
    return std::string(target) + " " + std::to_string(desc.size) + " bytes, stride " + std::to_string(desc.stride) +
           ", mode " + std::to_string(desc.mode);
}

// Wrap modes are joined with slashes in the order U, V, W, and there are no commas, so the whole
// block reads as one argument: "filter 1 wrap 0/0/0 aniso 1".
[[gnu::noinline]] std::string FmtSampling(const GfxTextureSamplingParams& params)
{
    return "filter " + std::to_string(params.filterMode) + " wrap " + std::to_string(params.wrapU) + "/" +
           std::to_string(params.wrapV) + "/" + std::to_string(params.wrapW) + " aniso " +
           std::to_string(params.anisoLevel);
}
} // namespace

// Keeps a reference to the inner device and takes no ownership, so the inner device must outlive
// this object. Memory label, renderer, variant and threadability are read once here and are not
// refreshed later; the remaining state comes from Sync, so this object already matches the inner
// device before the first forwarded call.
GfxDeviceRecording::GfxDeviceRecording(GfxDevice& inner)
    : GfxThreadableDevice(inner.GetMemoryLabel()), m_Inner(inner)
{
    m_Renderer = inner.GetRenderer();
    m_RendererVariant = inner.GetRendererVariant();
    m_IsThreadable = inner.IsThreadable();
    Sync();
}

// The release happens here and not later in a base destructor, because RecordingDynamicVBO reaches
// the inner buffer through this object's m_Inner, which is gone by the time the base destructors
// run.
GfxDeviceRecording::~GfxDeviceRecording()
{
    // The dynamic vertex buffer this device made came from the inner device.
    ReleaseDynamicVBO();
}

// Puts a newline after each line, the last one included, so an empty log gives an empty string and
// texts of two logs can be joined without a separator.
std::string GfxDeviceRecording::GetLogText() const
{
    std::string text;
    for (const std::string& line : m_Log)
        text += line + "\n";
    return text;
}

// Builds one line and appends it under m_LogMutex, since texture ids are also made on loading
// threads. Text that begins with "-> " is a bare result and goes behind empty parentheses, as in
// "GetRendererLevel() -> 3"; any other text goes inside them whole, as in "IsShaderActive(1 ->
// true)". The function is const so that const getters can log as well.
void GfxDeviceRecording::Record(const char* name, const std::string& arguments) const
{
    // With recording off nothing is stored, but the caller has already built its arguments, so
    // NameOf has numbered the objects it saw. An object's name is therefore the same whether or
    // not the earlier calls were recorded.
    if (!m_Recording)
        return;
    // Only the device's owner thread may call it (the hand-over calls run on
    // the thread about to take or give it up); a call from any other thread
    // is marked, so that a log compared with another shows it.
    const bool handOver = std::strcmp(name, "AcquireThreadOwnership") == 0 || std::strcmp(name, "ReleaseThreadOwnership") == 0;
    // The mark stands in front of the call name, as in "!not-owner Flush()", so it changes the
    // start of the line and shows up in a plain text comparison.
    const char* mark = handOver || IsRealGfxDeviceThreadOwner() ? "" : "!not-owner ";
    std::lock_guard<std::mutex> lock(m_LogMutex);
    if (!arguments.empty() && arguments.compare(0, 3, "-> ") == 0)
        m_Log.push_back(mark + std::string(name) + "() " + arguments);
    else
        m_Log.push_back(mark + std::string(name) + "(" + arguments + ")");
}

// Copies into this object the state that base-class code reads from its own members: transforms,
// current and saved statistics, stencil values and frame counts. It runs at the end of forwarded
// calls that may change state. The inner device is asked directly, so none of these reads appear
// in the log.
void GfxDeviceRecording::Sync()
{
    GfxDeviceTransformState state;
    m_Inner.SaveTransformState(state);
    // The qualified name is essential. The plain virtual call would reach this class's own
    // RestoreTransformState, which logs, forwards and calls Sync again, and so would never end.
    GfxDevice::RestoreTransformState(state);
    m_Stats = m_Inner.GetFrameStatsRecord();
    m_SavedStats = m_Inner.GetSavedFrameStatsRecord();
    m_CurrentStencilRef = m_Inner.GetCurrentStencilRef();
    m_MaxBufferedFrames = m_Inner.GetMaxBufferedFrames();
    m_FrameResourceCount = m_Inner.GetFrameResourceCount();
    m_StencilReferenceBits = m_Inner.GetStencilReferenceBits();
}

// Names an object the first time it is seen and returns the same name afterwards. Each kind has
// its own counter starting at 1: the first buffer is buffer#1, the first blend state blend#1, the
// next buffer buffer#2. The kind counts only at first sight; a known pointer keeps its name
// whatever kind is passed later. Null uses up no number.
std::string GfxDeviceRecording::NameOf(const void* object, const char* kind) const
{
    if (object == nullptr)
        return "null";
    auto it = m_Names.find(object);
    if (it != m_Names.end())
        return it->second;
    const std::string name = std::string(kind) + "#" + std::to_string(++m_Counters[kind]);
    m_Names.emplace(object, name);
    return name;
}

// Back buffers have fixed names and take no number. The failed suffix is worked out from the flags
// on each call and is not stored with the name, so it follows the surface's present state. The
// surface is dereferenced here, so it must still be alive when its name is asked for.
std::string GfxDeviceRecording::NameOfSurface(const RenderSurfaceBase* surface) const
{
    if (surface == nullptr)
        return "null";
    if (surface->backBuffer)
        return surface->colorSurface ? "backbuffer-color" : "backbuffer-depth";
    std::string name = NameOf(surface, "surface");
    if (surface->flags & kSurfaceCreateFailed)
        name += " (failed)";
    return name;
}

// Needed once a named object is destroyed: the allocator may give its address to a new object,
// which would otherwise inherit the old name. The counter is not wound back, so after buffer#1 is
// deleted the next buffer is buffer#2, even at the same address.
void GfxDeviceRecording::Forget(const void* object) const
{
    m_Names.erase(object);
}

void GfxDeviceRecording::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    std::string arguments = FmtInt(stage) + ", " + FmtInt(count);
    // A null array is tolerated: the line then carries only the stage and the count. Otherwise an
    // entry shows the texture and its bind point, so texture 5 at point 2 reads "tex 5@2".
    for (int i = 0; textures != nullptr && i < count; ++i)
        arguments += ", " + FmtTex(textures[i].textureID) + "@" + std::to_string(textures[i].bindPoint);
    Record("SetTextures", arguments);
    m_Inner.SetTextures(stage, count, textures);
    Sync();
}

namespace
{
// Shared by both draw calls. The index buffer arrives already named, because NameOf is a member
// and this helper is not. Three instances of a 5-index strip read "strip first 0 indices 5
// vertices 5 x3". A null range array or a topology outside 0 to 5 is printed without being read
// through or looked up.
std::string FmtDraw(const std::string& index, int streamCount, const DrawBuffersRange* ranges, int rangeCount)
{
    std::string arguments = index + ", " + FmtInt(streamCount) + " streams";
    static const char* const kTopologies[] = {"triangles", "strip", "quads", "lines", "linestrip", "points"};
    for (int i = 0; ranges != nullptr && i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        const char* topology = range.topology >= 0 && range.topology <= 5 ? kTopologies[range.topology] : "unknown";
        arguments += ", " + std::string(topology) + " first " + std::to_string(range.firstIndexByte) + " indices " +
                     std::to_string(range.indexCount) + " vertices " + std::to_string(range.vertexCount);
        // Counts of 0 and 1 both add nothing, so a plain draw and a draw of one instance look the
        // same in the log. The base instance is likewise shown only when it is not zero.
        if (range.instanceCount > 1)
            arguments += " x" + std::to_string(range.instanceCount);
        if (range.baseInstance != 0)
            arguments += " from " + std::to_string(range.baseInstance);
    }
    return arguments;
}
} // namespace

// Lists the stream buffers with their strides after the ranges. The index buffer is named first
// and the streams after it, so buffers not seen before are numbered in that order. The inner
// device counts the draw, and Sync brings the new statistics over to this object.
void GfxDeviceRecording::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    std::string arguments = FmtDraw(NameOf(indexBuffer, "buffer"), streamCount, ranges, rangeCount);
    for (int i = 0; streams != nullptr && i < streamCount; ++i)
        arguments += ", stream " + NameOf(streams[i].buffer, "buffer") + "/" + std::to_string(streams[i].stride);
    Record("DrawBuffers", arguments);
    m_Inner.DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration);
    Sync();
}

// Logs the number of streams but not which buffers they are, so two cached draws that differ only
// in a stream's buffer or stride give the same line.
void GfxDeviceRecording::DrawBuffersCached(GfxBuffer* indexBuffer, const VertexStreamSource* streams,
                                           int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                           VertexDeclaration* declaration)
{
    Record("DrawBuffersCached", FmtDraw(NameOf(indexBuffer, "buffer"), streamCount, ranges, rangeCount));
    m_Inner.DrawBuffersCached(indexBuffer, streams, streamCount, ranges, rangeCount, declaration);
    Sync();
}

// Forwards from hook to hook: the inner device's Impl function is called directly. The render pass
// functions below work differently and enter the inner device through its public calls.
void GfxDeviceRecording::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    std::string arguments;
    // The loop is bounded by the array size as well as by colorCount, so an oversized count cannot
    // make the log read past the colour array.
    for (int i = 0; i < setup.colorCount && i < RenderTargetSetup::kMaxColorSurfaces; ++i)
        arguments += NameOfSurface(setup.color[i]) + ", ";
    arguments += "depth " + NameOfSurface(setup.depth) + ", mip " + std::to_string(setup.mipLevel) + ", face " +
                 std::to_string(setup.cubemapFace) + ", slice " + std::to_string(setup.depthSlice);
    Record("SetRenderTargetsImpl", arguments);
    m_Inner.SetRenderTargetsImpl(setup);
    Sync();
}

// Both entries are read for the log before anything is forwarded, so the caller must pass an array
// of two rectangles and not null.
void GfxDeviceRecording::SetStereoScissorRects(const RectInt rects[2])
{
    Record("SetStereoScissorRects", FmtRect(rects[0]) + " " + FmtRect(rects[1]));
    m_Inner.SetStereoScissorRects(rects);
    Sync();
}

// Forwards to the public BeginRenderPass rather than to the inner hook, so the inner device goes
// through its own entry point and keeps its own record of the pass. NextSubPassImpl and
// EndRenderPassImpl do the same, and the three have to stay matched: mixing in an inner Impl call
// would skip part of that record. Only the numbers of attachments and subpasses and the depth
// index are logged.
void GfxDeviceRecording::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    std::string arguments = std::to_string(setup.attachments.size()) + " attachments, " +
                            std::to_string(setup.subpasses.size()) + " subpasses, depth " +
                            std::to_string(setup.depthAttachment);
    Record("BeginRenderPassImpl", arguments);
    m_Inner.BeginRenderPass(setup);
    Sync();
}

void GfxDeviceRecording::NextSubPassImpl()
{
    // The subpass index comes from this device's own bookkeeping, not from the inner device, and
    // is read before the inner device moves on.
    Record("NextSubPassImpl", std::to_string(GetCurrentSubpass()));
    m_Inner.NextSubPass();
    Sync();
}

void GfxDeviceRecording::EndRenderPassImpl()
{
    Record("EndRenderPassImpl", std::string());
    m_Inner.EndRenderPass();
    Sync();
}

void GfxDeviceRecording::InvalidateState()
{
    Record("InvalidateState", std::string());
    m_Inner.InvalidateState();
    Sync();
}

void GfxDeviceRecording::BeginPluginRendering()
{
    Record("BeginPluginRendering", std::string());
    m_Inner.BeginPluginRendering();
    Sync();
}

void GfxDeviceRecording::EndPluginRendering()
{
    Record("EndPluginRendering", std::string());
    m_Inner.EndPluginRendering();
    Sync();
}

// The inner call comes first because its answer is part of the line. Being const, the function
// cannot call Sync, which writes members; it only asks, so there is nothing to copy back.
int GfxDeviceRecording::GetRendererLevel() const
{
    int result = m_Inner.GetRendererLevel();
    Record("GetRendererLevel", "-> " + FmtInt(result));
    return result;
}

void GfxDeviceRecording::SetActiveGraphicsTier(int tier)
{
    Record("SetActiveGraphicsTier", FmtInt(tier));
    m_Inner.SetActiveGraphicsTier(tier);
    Sync();
}

// The argument is not stored here. Sync reads the count back from the inner device, so if that
// device settles on another value, this object reports that value and not the one requested.
void GfxDeviceRecording::SetMaxBufferedFrames(int frames)
{
    Record("SetMaxBufferedFrames", FmtInt(frames));
    m_Inner.SetMaxBufferedFrames(frames);
    Sync();
}

// The flags print as one decimal number, so bits 1 and 2 together show as 3. A full line reads
// "Clear(3, (1 0 0.5 1), 1, 0)": flags, colour, depth, stencil.
void GfxDeviceRecording::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    Record("Clear", FmtInt(clearFlags) + ", " + FmtColor(color) + ", " + FmtFloat(depth) + ", " + FmtInt(stencil));
    m_Inner.Clear(clearFlags, color, depth, stencil);
    Sync();
}

void GfxDeviceRecording::SetInvertProjectionMatrix(bool invert)
{
    Record("SetInvertProjectionMatrix", FmtBool(invert));
    m_Inner.SetInvertProjectionMatrix(invert);
    Sync();
}

void GfxDeviceRecording::BlendBarrier()
{
    Record("BlendBarrier", std::string());
    m_Inner.BlendBarrier();
    Sync();
}

int GfxDeviceRecording::GetRenderJobCount() const
{
    int result = m_Inner.GetRenderJobCount();
    Record("GetRenderJobCount", "-> " + FmtInt(result));
    return result;
}

int GfxDeviceRecording::GetMinRenderNodesPerJob() const
{
    int result = m_Inner.GetMinRenderNodesPerJob();
    Record("GetMinRenderNodesPerJob", "-> " + FmtInt(result));
    return result;
}

// The state object is the inner device's own and is returned unwrapped, so it can go straight back
// through SetBlendState. The description's fields are not printed. A device that caches states by
// description returns the same pointer for an equal one, and the log then shows the same name
// twice: "CreateBlendState(GfxBlendState -> blend#1)".
DeviceBlendState* GfxDeviceRecording::CreateBlendState(const GfxBlendState& state)
{
    DeviceBlendState* result = m_Inner.CreateBlendState(state);
    Record("CreateBlendState", std::string("GfxBlendState") + " -> " + NameOf(result, "blend"));
    Sync();
    return result;
}

DeviceDepthState* GfxDeviceRecording::CreateDepthState(const GfxDepthState& state)
{
    DeviceDepthState* result = m_Inner.CreateDepthState(state);
    Record("CreateDepthState", std::string("GfxDepthState") + " -> " + NameOf(result, "depth"));
    Sync();
    return result;
}

DeviceStencilState* GfxDeviceRecording::CreateStencilState(const GfxStencilState& state)
{
    DeviceStencilState* result = m_Inner.CreateStencilState(state);
    Record("CreateStencilState", std::string("GfxStencilState") + " -> " + NameOf(result, "stencil"));
    Sync();
    return result;
}

DeviceRasterState* GfxDeviceRecording::CreateRasterState(const GfxRasterState& state)
{
    DeviceRasterState* result = m_Inner.CreateRasterState(state);
    Record("CreateRasterState", std::string("GfxRasterState") + " -> " + NameOf(result, "raster"));
    Sync();
    return result;
}

// A state this device has not seen yet gets its number here, so numbers follow the first
// appearance in any logged call and not strictly the order of creation. Setting no state prints
// null.
void GfxDeviceRecording::SetBlendState(const DeviceBlendState* state)
{
    Record("SetBlendState", NameOf(state, "blend"));
    m_Inner.SetBlendState(state);
    Sync();
}

void GfxDeviceRecording::SetRasterState(const DeviceRasterState* state)
{
    Record("SetRasterState", NameOf(state, "raster"));
    m_Inner.SetRasterState(state);
    Sync();
}

void GfxDeviceRecording::SetDepthState(const DeviceDepthState* state)
{
    Record("SetDepthState", NameOf(state, "depth"));
    m_Inner.SetDepthState(state);
    Sync();
}

// The reference value travels with the state. Sync afterwards reads the current reference from the
// inner device, so this object holds what the inner device took over and not simply the argument.
void GfxDeviceRecording::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    Record("SetStencilState", NameOf(state, "stencil") + ", " + FmtInt(stencilRef));
    m_Inner.SetStencilState(state, stencilRef);
    Sync();
}

void GfxDeviceRecording::SetCurrentStencilRef(int stencilRef)
{
    Record("SetCurrentStencilRef", FmtInt(stencilRef));
    m_Inner.SetCurrentStencilRef(stencilRef);
    Sync();
}

void GfxDeviceRecording::SetSRGBWrite(bool enable)
{
    Record("SetSRGBWrite", FmtBool(enable));
    m_Inner.SetSRGBWrite(enable);
    Sync();
}

// Not const, unlike GetWireframe, so Sync can and does follow: the inner device is free to change
// something while it answers.
bool GfxDeviceRecording::GetSRGBWrite()
{
    bool result = m_Inner.GetSRGBWrite();
    Record("GetSRGBWrite", "-> " + FmtBool(result));
    Sync();
    return result;
}

void GfxDeviceRecording::SetUserBackfaceMode(bool enable)
{
    Record("SetUserBackfaceMode", FmtBool(enable));
    m_Inner.SetUserBackfaceMode(enable);
    Sync();
}

void GfxDeviceRecording::SetCullModeOverride(int cullMode)
{
    Record("SetCullModeOverride", FmtInt(cullMode));
    m_Inner.SetCullModeOverride(cullMode);
    Sync();
}

void GfxDeviceRecording::SetWireframe(bool wireframe)
{
    Record("SetWireframe", FmtBool(wireframe));
    m_Inner.SetWireframe(wireframe);
    Sync();
}

bool GfxDeviceRecording::GetWireframe() const
{
    bool result = m_Inner.GetWireframe();
    Record("GetWireframe", "-> " + FmtBool(result));
    return result;
}

void GfxDeviceRecording::SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType)
{
    Record("SetWorldMatrixAndType", FmtMatrix(matrix) + ", " + FmtInt(transformType));
    m_Inner.SetWorldMatrixAndType(matrix, transformType);
    Sync();
}

// The matrix is not stored here. The inner device takes it, and Sync copies the whole transform
// state back, so matrices derived from it match the inner device's own calculation. The other
// matrix setters work the same way.
void GfxDeviceRecording::SetWorldMatrix(const Matrix4x4f& matrix)
{
    Record("SetWorldMatrix", FmtMatrix(matrix));
    m_Inner.SetWorldMatrix(matrix);
    Sync();
}

void GfxDeviceRecording::SetViewMatrix(const Matrix4x4f& matrix)
{
    Record("SetViewMatrix", FmtMatrix(matrix));
    m_Inner.SetViewMatrix(matrix);
    Sync();
}

void GfxDeviceRecording::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    Record("SetProjectionMatrix", FmtMatrix(matrix));
    m_Inner.SetProjectionMatrix(matrix);
    Sync();
}

void GfxDeviceRecording::UpdateViewProjectionMatrix()
{
    Record("UpdateViewProjectionMatrix", std::string());
    m_Inner.UpdateViewProjectionMatrix();
    Sync();
}

void GfxDeviceRecording::UpdateStereoViewProjectionMatrix()
{
    Record("UpdateStereoViewProjectionMatrix", std::string());
    m_Inner.UpdateStereoViewProjectionMatrix();
    Sync();
}

void GfxDeviceRecording::SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix)
{
    Record("SetStereoMatrix", FmtInt(eye) + ", " + FmtInt(kind) + ", " + FmtMatrix(matrix));
    m_Inner.SetStereoMatrix(eye, kind, matrix);
    Sync();
}

// The inner device writes straight into the caller's matrix. The line shows the word out and the
// success flag, as in "GetStereoMatrix(0, 1, out -> true)", so the matrix values themselves are
// not in the log.
bool GfxDeviceRecording::GetStereoMatrix(int eye, int kind, Matrix4x4f& out) const
{
    bool result = m_Inner.GetStereoMatrix(eye, kind, out);
    Record("GetStereoMatrix", FmtInt(eye) + ", " + FmtInt(kind) + ", " + std::string("out") + " -> " + FmtBool(result));
    return result;
}

void GfxDeviceRecording::SetStereoViewport(int eye, const RectInt& viewport)
{
    Record("SetStereoViewport", FmtInt(eye) + ", " + FmtRect(viewport));
    m_Inner.SetStereoViewport(eye, viewport);
    Sync();
}

// The three name ids are logged in the order left, right, combined, followed by the size. They are
// numbers, not names, so the text matches between runs only if the ids do.
void GfxDeviceRecording::SetStereoConstantBuffers(int leftNameID, int rightNameID, int combinedNameID, int size)
{
    Record("SetStereoConstantBuffers",
           FmtInt(leftNameID) + ", " + FmtInt(rightNameID) + ", " + FmtInt(combinedNameID) + ", " + FmtInt(size));
    m_Inner.SetStereoConstantBuffers(leftNameID, rightNameID, combinedNameID, size);
    Sync();
}

void GfxDeviceRecording::SetStereoActiveEyeMask(int mask)
{
    Record("SetStereoActiveEyeMask", FmtInt(mask));
    m_Inner.SetStereoActiveEyeMask(mask);
    Sync();
}

void GfxDeviceRecording::SaveStereoEyeConstants()
{
    Record("SaveStereoEyeConstants", std::string());
    m_Inner.SaveStereoEyeConstants();
    Sync();
}

void GfxDeviceRecording::RestoreStereoEyeConstants()
{
    Record("RestoreStereoEyeConstants", std::string());
    m_Inner.RestoreStereoEyeConstants();
    Sync();
}

// The result must stay a reference. With a plain auto it would be a local copy, and returning a
// reference to that would leave the caller with a dangling one. What the caller gets belongs to
// the inner device and may change with its next matrix call. The matrix getters below follow the
// same rule.
const Matrix4x4f& GfxDeviceRecording::GetWorldViewMatrix() const
{
    const auto& result = m_Inner.GetWorldViewMatrix();
    Record("GetWorldViewMatrix", std::string());
    return result;
}

const Matrix4x4f& GfxDeviceRecording::GetWorldMatrix() const
{
    const auto& result = m_Inner.GetWorldMatrix();
    Record("GetWorldMatrix", std::string());
    return result;
}

const Matrix4x4f& GfxDeviceRecording::GetViewMatrix() const
{
    const auto& result = m_Inner.GetViewMatrix();
    Record("GetViewMatrix", std::string());
    return result;
}

const Matrix4x4f& GfxDeviceRecording::GetProjectionMatrix() const
{
    const auto& result = m_Inner.GetProjectionMatrix();
    Record("GetProjectionMatrix", std::string());
    return result;
}

const Matrix4x4f& GfxDeviceRecording::GetDeviceProjectionMatrix() const
{
    const auto& result = m_Inner.GetDeviceProjectionMatrix();
    Record("GetDeviceProjectionMatrix", std::string());
    return result;
}

// The matrix is logged only as the word out, so neither its input nor its converted value appears.
// Just the caller's matrix is handed over for change, so the function is const and does no Sync.
void GfxDeviceRecording::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLDepth, bool invertY) const
{
    Record("CalculateDeviceProjectionMatrix", std::string("out") + ", " + FmtBool(usesOpenGLDepth) + ", " + FmtBool(invertY));
    m_Inner.CalculateDeviceProjectionMatrix(matrix, usesOpenGLDepth, invertY);
}

void GfxDeviceRecording::SetOddNegativeScale(bool negative)
{
    Record("SetOddNegativeScale", FmtBool(negative));
    m_Inner.SetOddNegativeScale(negative);
    Sync();
}

void GfxDeviceRecording::SetViewport(const RectInt& rect)
{
    Record("SetViewport", FmtRect(rect));
    m_Inner.SetViewport(rect);
    Sync();
}

RectInt GfxDeviceRecording::GetViewport() const
{
    RectInt result = m_Inner.GetViewport();
    Record("GetViewport", "-> " + FmtRect(result));
    return result;
}

RectInt GfxDeviceRecording::GetRenderViewport() const
{
    RectInt result = m_Inner.GetRenderViewport();
    Record("GetRenderViewport", "-> " + FmtRect(result));
    return result;
}

void GfxDeviceRecording::SetScissorRect(const RectInt& rect)
{
    Record("SetScissorRect", FmtRect(rect));
    m_Inner.SetScissorRect(rect);
    Sync();
}

void GfxDeviceRecording::DisableScissor()
{
    Record("DisableScissor", std::string());
    m_Inner.DisableScissor();
    Sync();
}

bool GfxDeviceRecording::IsScissorEnabled() const
{
    bool result = m_Inner.IsScissorEnabled();
    Record("IsScissorEnabled", "-> " + FmtBool(result));
    return result;
}

RectInt GfxDeviceRecording::GetScissorRect() const
{
    RectInt result = m_Inner.GetScissorRect();
    Record("GetScissorRect", "-> " + FmtRect(result));
    return result;
}

// Shows only whether the array is there. Two calls with the same stage and count but different
// handles give the same line.
void GfxDeviceRecording::SetTextureSamplerHandles(ShaderType stage, int count, const uint64_t* handles)
{
    Record("SetTextureSamplerHandles", FmtInt(stage) + ", " + FmtInt(count) + ", " + FmtPtr(handles));
    m_Inner.SetTextureSamplerHandles(stage, count, handles);
    Sync();
}

void GfxDeviceRecording::SetTextureParams(TextureID texture, TextureDimension dimension, const GfxTextureSamplingParams& params)
{
    Record("SetTextureParams", FmtTex(texture) + ", " + FmtInt(dimension) + ", " + FmtSampling(params));
    m_Inner.SetTextureParams(texture, dimension, params);
    Sync();
}

// A property sheet is logged by its type name alone, so the log shows that properties were applied
// but not when one of their values changes.
void GfxDeviceRecording::ApplyShaderProperties(const ShaderPropertySheet& properties)
{
    Record("ApplyShaderProperties", std::string("ShaderPropertySheet"));
    m_Inner.ApplyShaderProperties(properties);
    Sync();
}

void GfxDeviceRecording::SetShaderProperties(const ShaderPropertySheet& properties)
{
    Record("SetShaderProperties", std::string("ShaderPropertySheet"));
    m_Inner.SetShaderProperties(properties);
    Sync();
}

// Logged after the call, when the result is known: a 512-byte program gives something like
// CreateGpuProgram(1, 512 bytes, "Name" -> program#1), and a creation that returns null ends in
// "-> null" without using a number. The info record is passed as non-const, so the shader name
// printed is the one it holds after the call.
GpuProgram* GfxDeviceRecording::CreateGpuProgram(int programType, const uint8_t* code, size_t codeSize,
                                                 GpuProgramCreateInfo& info)
{
    GpuProgram* result = m_Inner.CreateGpuProgram(programType, code, codeSize, info);
    Record("CreateGpuProgram", FmtInt(programType) + ", " + FmtInt(static_cast<long long>(codeSize)) + " bytes, " +
                                   FmtText(info.shaderName) + " -> " + NameOf(result, "program"));
    Sync();
    return result;
}

// The two arrays have one entry for each shader stage. Only whether the arrays themselves are
// given is logged, so an empty stage inside them does not show.
void GfxDeviceRecording::SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const parameters[kShaderTypeCount], const ShaderPropertySheet* localProperties, const ShaderPropertySheet* globalProperties)
{
    Record("SetShadersMainThread", FmtPtr(programs) + ", " + FmtPtr(parameters) + ", " + FmtPtr(localProperties) + ", " + FmtPtr(globalProperties));
    m_Inner.SetShadersMainThread(programs, parameters, localProperties, globalProperties);
    Sync();
}

void GfxDeviceRecording::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                              const GpuProgramParameters* const parameters[kShaderTypeCount],
                                              const uint8_t* const parameterData[kShaderTypeCount])
{
    Record("SetShadersThreadable", FmtPtr(programs) + ", " + FmtPtr(parameters) + ", " + FmtPtr(parameterData));
    // Every device that answers IsThreadable derives from the threadable base.
    if (m_Inner.IsThreadable())
        static_cast<GfxThreadableDevice&>(m_Inner).SetShadersThreadable(programs, parameters, parameterData);
    Sync();
}

bool GfxDeviceRecording::IsShaderActive(ShaderType stage) const
{
    bool result = m_Inner.IsShaderActive(stage);
    Record("IsShaderActive", FmtInt(stage) + " -> " + FmtBool(result));
    return result;
}

void GfxDeviceRecording::DestroySubProgram(ShaderLab::SubProgram* subProgram)
{
    Record("DestroySubProgram", FmtPtr(subProgram));
    m_Inner.DestroySubProgram(subProgram);
    Sync();
}

// The name is looked up before Forget removes it; the other way round, the line would show a
// freshly numbered program. After the destruction only the pointer's value is used, as a map key,
// and not what it pointed to.
void GfxDeviceRecording::DestroyGpuProgram(GpuProgram* program)
{
    Record("DestroyGpuProgram", NameOf(program, "program"));
    m_Inner.DestroyGpuProgram(program);
    Forget(program);
    Sync();
}

void GfxDeviceRecording::UpdateConstantBuffer(int nameID, const void* data, size_t size)
{
    Record("UpdateConstantBuffer", FmtInt(nameID) + ", " + FmtPtr(data) + ", " + FmtInt(static_cast<long long>(size)));
    m_Inner.UpdateConstantBuffer(nameID, data, size);
    Sync();
}

// The buffer belongs to the inner device and must go back through DeleteBuffer. A null result
// prints "-> null" and takes no number, so a failed creation does not shift the names of later
// buffers.
GfxBuffer* GfxDeviceRecording::CreateBuffer(const GfxBufferDesc& desc)
{
    GfxBuffer* result = m_Inner.CreateBuffer(desc);
    Record("CreateBuffer", FmtDesc(desc) + " -> " + NameOf(result, "buffer"));
    Sync();
    return result;
}

// The contents are not logged, only that data was given and how large it is:
// "UpdateBuffer(buffer#1, ptr, 8)". Updates with different bytes of the same size look alike.
void GfxDeviceRecording::UpdateBuffer(GfxBuffer* buffer, const void* data, size_t size)
{
    Record("UpdateBuffer", NameOf(buffer, "buffer") + ", " + FmtPtr(data) + ", " + FmtInt(size));
    m_Inner.UpdateBuffer(buffer, data, size);
    Sync();
}

// Hands out the inner device's pointer, so what the caller writes before EndBufferWrite goes
// straight to the inner device and is not seen here. The line shows the requested offset and size
// but not whether the answer was null.
void* GfxDeviceRecording::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    void* result = m_Inner.BeginBufferWrite(buffer, offset, size);
    Record("BeginBufferWrite", NameOf(buffer, "buffer") + ", " + FmtInt(offset) + ", " + FmtInt(size));
    Sync();
    return result;
}

void GfxDeviceRecording::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    Record("EndBufferWrite", NameOf(buffer, "buffer") + ", " + FmtInt(bytesWritten));
    m_Inner.EndBufferWrite(buffer, bytesWritten);
    Sync();
}

void GfxDeviceRecording::DeleteBuffer(GfxBuffer* buffer)
{
    Record("DeleteBuffer", NameOf(buffer, "buffer"));
    // Kept as a plain address because after the deletion it serves only as the key for Forget. The
    // line above already needed the name, so it has to come before both steps.
    const void* object = buffer;
    m_Inner.DeleteBuffer(buffer);
    Forget(object);
    Sync();
}

// Neither the layout nor the returned declaration is shown; the line only records that a
// declaration was asked for, at this point in the sequence.
VertexDeclaration* GfxDeviceRecording::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    VertexDeclaration* result = m_Inner.GetVertexDeclaration(layout);
    Record("GetVertexDeclaration", std::string("VertexChannelsLayout"));
    Sync();
    return result;
}

// Only the number of instructions is logged. The job function and the instructions pass unchanged
// to the inner device, which does the scheduling, so the scheduling itself adds no lines here.
void GfxDeviceRecording::ScheduleGeometryJobs(JobFunc* job, const GeometryJobInstruction* instructions, int count)
{
    Record("ScheduleGeometryJobs", FmtInt(count));
    m_Inner.ScheduleGeometryJobs(job, instructions, count);
    Sync();
}

void GfxDeviceRecording::ScheduleDynamicVBOGeometryJobs(JobForEachFunc* job, JobCompletionFunc* completion,
                                                        DynamicVBOGeometryJobInstruction* instructions, int count,
                                                        GfxPrimitiveType topology, DynamicVBOChunkHandle* chunk)
{
    Record("ScheduleDynamicVBOGeometryJobs", FmtInt(count) + ", " + FmtInt(topology));
    m_Inner.ScheduleDynamicVBOGeometryJobs(job, completion, instructions, count, topology, chunk);
    Sync();
}

void GfxDeviceRecording::PutGeometryJobFence(uint32_t fence)
{
    Record("PutGeometryJobFence", FmtInt(fence));
    m_Inner.PutGeometryJobFence(fence);
    Sync();
}

// The vertex declaration is the one argument left out of the line. It has no repeatable text, and
// the stride and channel masks beside it already describe the layout in numbers.
void GfxDeviceRecording::BeginDynamicBatching(uint32_t drawChannels, uint32_t sourceChannels, uint32_t stride,
                                              VertexDeclaration* declaration, uint32_t maxVertices,
                                              uint32_t maxIndices, GfxPrimitiveType topology)
{
    Record("BeginDynamicBatching", FmtInt(drawChannels) + ", " + FmtInt(sourceChannels) + ", " + FmtInt(stride) +
                                       ", " + FmtInt(maxVertices) + ", " + FmtInt(maxIndices) + ", " +
                                       FmtInt(topology));
    m_Inner.BeginDynamicBatching(drawChannels, sourceChannels, stride, declaration, maxVertices, maxIndices,
                                 topology);
    Sync();
}

void GfxDeviceRecording::DynamicBatchMesh(const Matrix4x4f& matrix, const BatchVertexSource& vertices,
                                          uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                                          uint32_t indexCount, uint32_t transformFlags, uint32_t colour)
{
    std::string arguments =
        FmtMatrix(matrix) + ", " + FmtInt(firstVertex) + ", " + FmtInt(vertexCount) + ", " + FmtInt(indexCount);
    // Flags and colour are printed together and only when a flag is set. With zero flags the
    // colour is still forwarded but does not appear, so two such calls with different colours give
    // the same line.
    if (transformFlags != 0)
        arguments += ", " + FmtInt(transformFlags) + ", " + FmtInt(colour);
    Record("DynamicBatchMesh", arguments);
    m_Inner.DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, transformFlags, colour);
    Sync();
}

void GfxDeviceRecording::EndDynamicBatching(uint32_t transformType)
{
    Record("EndDynamicBatching", FmtInt(transformType));
    m_Inner.EndDynamicBatching(transformType);
    Sync();
}

void GfxDeviceRecording::EndGeometryJobFrame()
{
    Record("EndGeometryJobFrame", std::string());
    m_Inner.EndGeometryJobFrame();
    Sync();
}

void GfxDeviceRecording::FinishPendingDynamicChunk()
{
    Record("FinishPendingDynamicChunk", std::string());
    m_Inner.FinishPendingDynamicChunk();
    Sync();
}

void GfxDeviceRecording::ReleaseFrameJobFences()
{
    Record("ReleaseFrameJobFences", std::string());
    m_Inner.ReleaseFrameJobFences();
    Sync();
}

// Must be counted by the inner device. A count made in this object's statistics would be lost at
// the next Sync, which overwrites m_Stats with the inner device's record.
void GfxDeviceRecording::CountSetPassCall()
{
    Record("CountSetPassCall", std::string());
    m_Inner.CountSetPassCall();
    Sync();
}

void GfxDeviceRecording::ReleaseThreadSharedObject(SharedObjectBase* object)
{
    Record("ReleaseThreadSharedObject", FmtPtr(object));
    m_Inner.ReleaseThreadSharedObject(object);
    Sync();
}

void GfxDeviceRecording::ReleaseSharedMeshData(SharedMeshData* data)
{
    Record("ReleaseSharedMeshData", FmtPtr(data));
    m_Inner.ReleaseSharedMeshData(data);
    Sync();
}

void GfxDeviceRecording::ReleaseSharedTextureData(SharedTextureData* data)
{
    Record("ReleaseSharedTextureData", FmtPtr(data));
    m_Inner.ReleaseSharedTextureData(data);
    Sync();
}

// Runs here so that the buffer write is logged (and forwarded).
void GfxDeviceRecording::UploadSkinPoseComputeBuffer(ComputeBufferID buffer, SkinPoseRecord* poses)
{
    Record("UploadSkinPoseComputeBuffer", FmtInt(buffer) + ", " + FmtPtr(poses));
    GfxDevice::UploadSkinPoseComputeBuffer(buffer, poses);
    Sync();
}

// The pose buffer gets no name. The log shows that one was made, and later calls that use it print
// only ptr or null, so two pose buffers cannot be told apart in it.
GPUSkinPoseBuffer* GfxDeviceRecording::CreateGPUSkinPoseBuffer()
{
    GPUSkinPoseBuffer* result = m_Inner.CreateGPUSkinPoseBuffer();
    Record("CreateGPUSkinPoseBuffer", std::string());
    Sync();
    return result;
}

void GfxDeviceRecording::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    Record("DeleteGPUSkinPoseBuffer", FmtPtr(buffer));
    m_Inner.DeleteGPUSkinPoseBuffer(buffer);
    Sync();
}

void GfxDeviceRecording::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount)
{
    Record("UpdateSkinPoseBuffer", FmtPtr(buffer) + ", " + FmtPtr(poses) + ", " + FmtInt(boneCount));
    m_Inner.UpdateSkinPoseBuffer(buffer, poses, boneCount);
    Sync();
}

// The source and destination vertex buffers are printed by name, source first, so the log shows
// which buffer is skinned into which. The pose buffer appears only as ptr or null.
void GfxDeviceRecording::SkinOnGPU(GfxBuffer* sourceVertices, GfxBuffer* destinationVertices, int vertexCount, GPUSkinPoseBuffer* poses, int bonesPerVertex)
{
    Record("SkinOnGPU", NameOf(sourceVertices, "buffer") + ", " + NameOf(destinationVertices, "buffer") + ", " + FmtInt(vertexCount) + ", " + FmtPtr(poses) + ", " + FmtInt(bonesPerVertex));
    m_Inner.SkinOnGPU(sourceVertices, destinationVertices, vertexCount, poses, bonesPerVertex);
    Sync();
}

// Logged after the creation because the flags are only known then: a surface whose platform
// creation failed is still handed out, and prints as "surface#1 (failed)". Steps the inner device
// takes on itself while creating it, such as its platform hook, add no lines of their own.
RenderSurfaceHandle GfxDeviceRecording::CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth, int format, int dimension, uint32_t flags)
{
    RenderSurfaceHandle result = m_Inner.CreateRenderColorSurface(texture, width, height, samples, depth, format, dimension, flags);
    Record("CreateRenderColorSurface", FmtTex(texture) + ", " + FmtInt(width) + ", " + FmtInt(height) + ", " + FmtInt(samples) + ", " + FmtInt(depth) + ", " + FmtInt(format) + ", " + FmtInt(dimension) + ", " + FmtInt(flags) + " -> " + NameOfSurface(result.object));
    Sync();
    return result;
}

// Colour and depth surfaces share one counter, so a colour surface and the depth surface made
// after it are surface#1 and surface#2, not the first of two separate series.
RenderSurfaceHandle GfxDeviceRecording::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, int depth, int format, int dimension, uint32_t flags)
{
    RenderSurfaceHandle result = m_Inner.CreateRenderDepthSurface(texture, width, height, samples, depth, format, dimension, flags);
    Record("CreateRenderDepthSurface", FmtTex(texture) + ", " + FmtInt(width) + ", " + FmtInt(height) + ", " + FmtInt(samples) + ", " + FmtInt(depth) + ", " + FmtInt(format) + ", " + FmtInt(dimension) + ", " + FmtInt(flags) + " -> " + NameOfSurface(result.object));
    Sync();
    return result;
}

// The name is taken first, since NameOfSurface reads the surface's fields and the object may be
// gone after the call. The pointer is saved as well, because the inner device can clear the
// handle. A cleared handle is the sign that the surface is gone; if the handle still holds its
// object, the name is kept.
void GfxDeviceRecording::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    Record("DestroyRenderSurface", NameOfSurface(handle.object));
    const void* object = handle.object;
    m_Inner.DestroyRenderSurface(handle);
    if (handle.object == nullptr)
        Forget(object);
    Sync();
}

void GfxDeviceRecording::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    Record("ResolveColorSurface", NameOfSurface(source.object) + ", " + NameOfSurface(destination.object));
    m_Inner.ResolveColorSurface(source, destination);
    Sync();
}

void GfxDeviceRecording::ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle)
{
    Record("ResolveDepthIntoTexture", NameOfSurface(colorHandle.object) + ", " + NameOfSurface(depthHandle.object));
    m_Inner.ResolveDepthIntoTexture(colorHandle, depthHandle);
    Sync();
}

void GfxDeviceRecording::DiscardContents(RenderSurfaceHandle& handle)
{
    Record("DiscardContents", NameOfSurface(handle.object));
    m_Inner.DiscardContents(handle);
    Sync();
}

void GfxDeviceRecording::ResetActiveSurfaceFlags()
{
    Record("ResetActiveSurfaceFlags", std::string());
    m_Inner.ResetActiveSurfaceFlags();
    Sync();
}

void GfxDeviceRecording::ResetSurfaceFlag(RenderSurfaceBase* surface)
{
    Record("ResetSurfaceFlag", NameOfSurface(surface));
    m_Inner.ResetSurfaceFlag(surface);
    Sync();
}

// A getter can hand out a new number too: asking for a surface not seen before names it here.
// Adding or removing such a query can therefore shift the numbers of surfaces named later.
RenderSurfaceBase* GfxDeviceRecording::GetActiveRenderColorSurface(int index) const
{
    RenderSurfaceBase* result = m_Inner.GetActiveRenderColorSurface(index);
    Record("GetActiveRenderColorSurface", FmtInt(index) + " -> " + NameOfSurface(result));
    return result;
}

RenderSurfaceBase* GfxDeviceRecording::GetActiveRenderDepthSurface() const
{
    RenderSurfaceBase* result = m_Inner.GetActiveRenderDepthSurface();
    Record("GetActiveRenderDepthSurface", "-> " + NameOfSurface(result));
    return result;
}

int GfxDeviceRecording::GetActiveRenderTargetCount() const
{
    int result = m_Inner.GetActiveRenderTargetCount();
    Record("GetActiveRenderTargetCount", "-> " + FmtInt(result));
    return result;
}

// The inner device fills the caller's arrays. The line shows whether each was given and the
// returned count; the surfaces themselves are not listed.
int GfxDeviceRecording::GetActiveRenderTargets(RenderSurfaceBase** colors, RenderSurfaceBase** depth) const
{
    int result = m_Inner.GetActiveRenderTargets(colors, depth);
    Record("GetActiveRenderTargets", FmtPtr(colors) + ", " + FmtPtr(depth) + " -> " + FmtInt(result));
    return result;
}

int GfxDeviceRecording::GetActiveRenderTargetWidth() const
{
    int result = m_Inner.GetActiveRenderTargetWidth();
    Record("GetActiveRenderTargetWidth", "-> " + FmtInt(result));
    return result;
}

int GfxDeviceRecording::GetActiveRenderTargetHeight() const
{
    int result = m_Inner.GetActiveRenderTargetHeight();
    Record("GetActiveRenderTargetHeight", "-> " + FmtInt(result));
    return result;
}

bool GfxDeviceRecording::IsActiveRenderTargetBackBuffer() const
{
    bool result = m_Inner.IsActiveRenderTargetBackBuffer();
    Record("IsActiveRenderTargetBackBuffer", "-> " + FmtBool(result));
    return result;
}

// Returns the inner device's surface itself. The text backbuffer-color comes from the flags in
// that surface and not from this function's name, so a null answer prints null.
RenderSurfaceBase* GfxDeviceRecording::GetBackBufferColorSurface()
{
    RenderSurfaceBase* result = m_Inner.GetBackBufferColorSurface();
    Record("GetBackBufferColorSurface", "-> " + NameOfSurface(result));
    Sync();
    return result;
}

RenderSurfaceBase* GfxDeviceRecording::GetBackBufferDepthSurface()
{
    RenderSurfaceBase* result = m_Inner.GetBackBufferDepthSurface();
    Record("GetBackBufferDepthSurface", "-> " + NameOfSurface(result));
    Sync();
    return result;
}

void GfxDeviceRecording::SetBackBufferColorDepthSurface(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    Record("SetBackBufferColorDepthSurface", NameOfSurface(color) + ", " + NameOfSurface(depth));
    m_Inner.SetBackBufferColorDepthSurface(color, depth);
    Sync();
}

size_t GfxDeviceRecording::RenderSurfaceStructMemorySize(bool colorSurface) const
{
    size_t result = m_Inner.RenderSurfaceStructMemorySize(colorSurface);
    Record("RenderSurfaceStructMemorySize", FmtBool(colorSurface) + " -> " + FmtInt(result));
    return result;
}

// The inner device allocates, since the size of a surface struct is its own matter, as
// RenderSurfaceStructMemorySize shows by asking it too. The surface must go back to the same
// device, through DeallocRenderSurface.
RenderSurfaceBase* GfxDeviceRecording::AllocRenderSurface(bool colorSurface)
{
    RenderSurfaceBase* result = m_Inner.AllocRenderSurface(colorSurface);
    Record("AllocRenderSurface", FmtBool(colorSurface) + " -> " + NameOfSurface(result));
    Sync();
    return result;
}

void GfxDeviceRecording::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    Record("DeallocRenderSurface", NameOfSurface(surface));
    m_Inner.DeallocRenderSurface(surface);
    Sync();
}

// The surface is named after the call, so a failure flag set during it already shows in the name,
// next to the logged result. The line appears only when the hook is called on this object, not
// when the inner device runs it for itself.
bool GfxDeviceRecording::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension)
{
    bool result = m_Inner.CreateColorRenderSurfacePlatform(surface, dimension);
    Record("CreateColorRenderSurfacePlatform", NameOfSurface(surface) + ", " + FmtInt(dimension) + " -> " + FmtBool(result));
    Sync();
    return result;
}

bool GfxDeviceRecording::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension)
{
    bool result = m_Inner.CreateDepthRenderSurfacePlatform(surface, dimension);
    Record("CreateDepthRenderSurfacePlatform", NameOfSurface(surface) + ", " + FmtInt(dimension) + " -> " + FmtBool(result));
    Sync();
    return result;
}

// The option is a single byte. Going through FmtInt makes it print as a number; appended to a
// string directly it would become a character.
void GfxDeviceRecording::SetColorSurfaceOption(RenderSurfaceBase* surface, uint8_t option)
{
    Record("SetColorSurfaceOption", NameOfSurface(surface) + ", " + FmtInt(option));
    m_Inner.SetColorSurfaceOption(surface, option);
    Sync();
}

void GfxDeviceRecording::SetDepthSurfaceOption(RenderSurfaceBase* surface, uint8_t option)
{
    Record("SetDepthSurfaceOption", NameOfSurface(surface) + ", " + FmtInt(option));
    m_Inner.SetDepthSurfaceOption(surface, option);
    Sync();
}

void GfxDeviceRecording::SetColorSurfaceSampling(RenderSurfaceBase* surface, const GfxTextureSamplingParams& params)
{
    Record("SetColorSurfaceSampling", NameOfSurface(surface) + ", " + FmtSampling(params));
    m_Inner.SetColorSurfaceSampling(surface, params);
    Sync();
}

void GfxDeviceRecording::SetDepthSurfaceSampling(RenderSurfaceBase* surface, const GfxTextureSamplingParams& params)
{
    Record("SetDepthSurfaceSampling", NameOfSurface(surface) + ", " + FmtSampling(params));
    m_Inner.SetDepthSurfaceSampling(surface, params);
    Sync();
}

void GfxDeviceRecording::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    Record("DestroyRenderSurfacePlatform", NameOfSurface(surface));
    m_Inner.DestroyRenderSurfacePlatform(surface);
    Sync();
}

void GfxDeviceRecording::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    Record("CopyRenderSurfaceDesc", NameOfSurface(destination) + ", " + NameOfSurface(source));
    m_Inner.CopyRenderSurfaceDesc(destination, source);
    Sync();
}

void GfxDeviceRecording::AliasRenderSurfacePlatform(RenderSurfaceBase* surface, TextureID sourceTexture)
{
    Record("AliasRenderSurfacePlatform", NameOfSurface(surface) + ", " + FmtTex(sourceTexture));
    m_Inner.AliasRenderSurfacePlatform(surface, sourceTexture);
    Sync();
}

// The inner device decides, so the wrapper refuses and accepts the same sizes as the device it
// stands for.
bool GfxDeviceRecording::IsRenderTargetSizeSupported(int width, int height) const
{
    bool result = m_Inner.IsRenderTargetSizeSupported(width, height);
    Record("IsRenderTargetSizeSupported", FmtInt(width) + ", " + FmtInt(height) + " -> " + FmtBool(result));
    return result;
}

void GfxDeviceRecording::SetSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags)
{
    Record("SetSurfaceFlags", NameOfSurface(surface) + ", " + FmtInt(flags));
    m_Inner.SetSurfaceFlags(surface, flags);
    Sync();
}

// Texture IDs are made and freed on loading threads too: they change no
// device state, so nothing is copied back from the inner device.
TextureID GfxDeviceRecording::CreateTextureID()
{
    TextureID result = m_Inner.CreateTextureID();
    Record("CreateTextureID", "-> " + FmtTex(result));
    return result;
}

void GfxDeviceRecording::FreeTextureID(TextureID texture)
{
    Record("FreeTextureID", FmtTex(texture));
    m_Inner.FreeTextureID(texture);
}

void GfxDeviceRecording::RegisterNativeTexture(TextureID texture, void* nativeTexture)
{
    Record("RegisterNativeTexture", FmtTex(texture) + ", " + FmtPtr(nativeTexture));
    m_Inner.RegisterNativeTexture(texture, nativeTexture);
    Sync();
}

void GfxDeviceRecording::UnregisterNativeTexture(TextureID texture)
{
    Record("UnregisterNativeTexture", FmtTex(texture));
    m_Inner.UnregisterNativeTexture(texture);
    Sync();
}

// The pixels are left out: the line has the size in bytes, the dimensions, format and mip count,
// but two uploads that differ only in pixel values look the same.
void GfxDeviceRecording::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, size_t dataSize, int width, int height, int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    Record("UploadTexture2D", FmtTex(texture) + ", " + FmtInt(dimension) + ", " + FmtPtr(data) + ", " + FmtInt(dataSize) + ", " + FmtInt(width) + ", " + FmtInt(height) + ", " + FmtInt(format) + ", " + FmtInt(mipCount) + ", " + FmtInt(uploadFlags) + ", " + FmtInt(colorSpace));
    m_Inner.UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, colorSpace);
    Sync();
}

// The numbers after the data size are mip, x, y, width, height, format and colour space. A 4-byte
// patch of 2 x 2 pixels at x 1 of mip 0 reads "UploadTextureSubData2D(tex 5, ptr, 4, 0, 1, 0, 2,
// 2, 1, 0)".
void GfxDeviceRecording::UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y, int width, int height, int format, int colorSpace)
{
    Record("UploadTextureSubData2D", FmtTex(texture) + ", " + FmtPtr(data) + ", " + FmtInt(dataSize) + ", " + FmtInt(mipLevel) + ", " + FmtInt(x) + ", " + FmtInt(y) + ", " + FmtInt(width) + ", " + FmtInt(height) + ", " + FmtInt(format) + ", " + FmtInt(colorSpace));
    m_Inner.UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
    Sync();
}

// Logs the total size and the size of one face next to each other, so how the data is divided
// among the faces can be worked out from the line alone.
void GfxDeviceRecording::UploadTextureCube(TextureID texture, const uint8_t* data, size_t dataSize, int faceDataSize, int size, int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    Record("UploadTextureCube", FmtTex(texture) + ", " + FmtPtr(data) + ", " + FmtInt(dataSize) + ", " + FmtInt(faceDataSize) + ", " + FmtInt(size) + ", " + FmtInt(format) + ", " + FmtInt(mipCount) + ", " + FmtInt(uploadFlags) + ", " + FmtInt(colorSpace));
    m_Inner.UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace);
    Sync();
}

void GfxDeviceRecording::UploadTexture3D(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height, int depth, int format, int mipCount, uint32_t uploadFlags)
{
    Record("UploadTexture3D", FmtTex(texture) + ", " + FmtPtr(data) + ", " + FmtInt(dataSize) + ", " + FmtInt(width) + ", " + FmtInt(height) + ", " + FmtInt(depth) + ", " + FmtInt(format) + ", " + FmtInt(mipCount) + ", " + FmtInt(uploadFlags));
    m_Inner.UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
    Sync();
}

// Textures are logged by id and never enter the name map, so unlike buffers and programs there is
// nothing to forget here.
void GfxDeviceRecording::DeleteTexture(TextureID texture)
{
    Record("DeleteTexture", FmtTex(texture));
    m_Inner.DeleteTexture(texture);
    Sync();
}

void GfxDeviceRecording::UploadTexture2DArray(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height, int depth, int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    Record("UploadTexture2DArray", FmtTex(texture) + ", " + FmtPtr(data) + ", " + FmtInt(dataSize) + ", " + FmtInt(width) + ", " + FmtInt(height) + ", " + FmtInt(depth) + ", " + FmtInt(format) + ", " + FmtInt(mipCount) + ", " + FmtInt(uploadFlags) + ", " + FmtInt(colorSpace));
    m_Inner.UploadTexture2DArray(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags, colorSpace);
    Sync();
}

void GfxDeviceRecording::UploadTextureCubeArray(TextureID texture, const uint8_t* data, size_t dataSize, int width, int count, int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    Record("UploadTextureCubeArray", FmtTex(texture) + ", " + FmtPtr(data) + ", " + FmtInt(dataSize) + ", " + FmtInt(width) + ", " + FmtInt(count) + ", " + FmtInt(format) + ", " + FmtInt(mipCount) + ", " + FmtInt(uploadFlags) + ", " + FmtInt(colorSpace));
    m_Inner.UploadTextureCubeArray(texture, data, dataSize, width, count, format, mipCount, uploadFlags, colorSpace);
    Sync();
}

void GfxDeviceRecording::GenerateMips(TextureID texture)
{
    Record("GenerateMips", FmtTex(texture));
    m_Inner.GenerateMips(texture);
    Sync();
}

void GfxDeviceRecording::CopyTexture(TextureID source, TextureID destination)
{
    Record("CopyTexture", FmtTex(source) + ", " + FmtTex(destination));
    m_Inner.CopyTexture(source, destination);
    Sync();
}

void GfxDeviceRecording::CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination, int destinationElement, int destinationMip)
{
    Record("CopyTextureElement", FmtTex(source) + ", " + FmtInt(sourceElement) + ", " + FmtInt(sourceMip) + ", " + FmtTex(destination) + ", " + FmtInt(destinationElement) + ", " + FmtInt(destinationMip));
    m_Inner.CopyTextureElement(source, sourceElement, sourceMip, destination, destinationElement, destinationMip);
    Sync();
}

// The line lists the source side first (texture, element, mip, x, y), then the width and height
// both sides share, then the destination side in the same order as the source.
void GfxDeviceRecording::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width, int height, TextureID destination, int destinationElement, int destinationMip, int destinationX, int destinationY)
{
    Record("CopyTextureRegion", FmtTex(source) + ", " + FmtInt(sourceElement) + ", " + FmtInt(sourceMip) + ", " + FmtInt(sourceX) + ", " + FmtInt(sourceY) + ", " + FmtInt(width) + ", " + FmtInt(height) + ", " + FmtTex(destination) + ", " + FmtInt(destinationElement) + ", " + FmtInt(destinationMip) + ", " + FmtInt(destinationX) + ", " + FmtInt(destinationY));
    m_Inner.CopyTextureRegion(source, sourceElement, sourceMip, sourceX, sourceY, width, height, destination, destinationElement, destinationMip, destinationX, destinationY);
    Sync();
}

// The tile size is written after the line is made and is shown only as out, out.
// CreateSparseTexture, by contrast, logs the tile size it gets.
void GfxDeviceRecording::GetSparseTextureTileSize(int format, int& tileWidth, int& tileHeight) const
{
    Record("GetSparseTextureTileSize", FmtInt(format) + ", " + std::string("out") + ", " + std::string("out"));
    m_Inner.GetSparseTextureTileSize(format, tileWidth, tileHeight);
}

void GfxDeviceRecording::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int dataSize, int dataPitch)
{
    Record("UploadSparseTextureTile", FmtTex(texture) + ", " + FmtInt(tileX) + ", " + FmtInt(tileY) + ", " + FmtInt(mip) + ", " + FmtPtr(data) + ", " + FmtInt(dataSize) + ", " + FmtInt(dataPitch));
    m_Inner.UploadSparseTextureTile(texture, tileX, tileY, mip, data, dataSize, dataPitch);
    Sync();
}

int GfxDeviceRecording::IsPresentDeferred()
{
    int result = m_Inner.IsPresentDeferred();
    Record("IsPresentDeferred", "-> " + FmtInt(result));
    Sync();
    return result;
}

void GfxDeviceRecording::EndOfFrameMaintenance()
{
    Record("EndOfFrameMaintenance", std::string());
    m_Inner.EndOfFrameMaintenance();
    Sync();
}

void GfxDeviceRecording::BeginFrame()
{
    Record("BeginFrame", std::string());
    m_Inner.BeginFrame();
    Sync();
}

void GfxDeviceRecording::EndFrame()
{
    Record("EndFrame", std::string());
    m_Inner.EndFrame();
    Sync();
}

void GfxDeviceRecording::PresentBackBuffer()
{
    Record("PresentBackBuffer", std::string());
    m_Inner.PresentBackBuffer();
    Sync();
}

// Forwarded as one call. If the inner device presents through its own PresentBackBuffer, that step
// runs on the inner object, so the log has a PresentFrame line and no PresentBackBuffer line.
void GfxDeviceRecording::PresentFrame(int presentInterval)
{
    Record("PresentFrame", FmtInt(presentInterval));
    m_Inner.PresentFrame(presentInterval);
    Sync();
}

void GfxDeviceRecording::NewDynamicVBOFrame(uint32_t frameNumber)
{
    Record("NewDynamicVBOFrame", FmtInt(frameNumber));
    m_Inner.NewDynamicVBOFrame(frameNumber);
    Sync();
}

bool GfxDeviceRecording::IsValidState()
{
    bool result = m_Inner.IsValidState();
    Record("IsValidState", "-> " + FmtBool(result));
    Sync();
    return result;
}

// Recovery is the inner device's work, and the answer says whether it succeeded. The Sync
// afterwards picks up whatever state the recovery left behind, so this object does not go on with
// values from before it.
bool GfxDeviceRecording::HandleInvalidState()
{
    bool result = m_Inner.HandleInvalidState();
    Record("HandleInvalidState", "-> " + FmtBool(result));
    Sync();
    return result;
}

void GfxDeviceRecording::ResetDynamicResources()
{
    Record("ResetDynamicResources", std::string());
    m_Inner.ResetDynamicResources();
    Sync();
}

void GfxDeviceRecording::Flush()
{
    Record("Flush", std::string());
    m_Inner.Flush();
    Sync();
}

void GfxDeviceRecording::FinishRendering()
{
    Record("FinishRendering", std::string());
    m_Inner.FinishRendering();
    Sync();
}

// Fence numbers belong to the inner device. They have to come back unchanged through
// WaitOnCPUFence, which passes them to the same device.
uint32_t GfxDeviceRecording::InsertCPUFence()
{
    uint32_t result = m_Inner.InsertCPUFence();
    Record("InsertCPUFence", "-> " + FmtInt(result));
    Sync();
    return result;
}

uint32_t GfxDeviceRecording::GetNextCPUFence()
{
    uint32_t result = m_Inner.GetNextCPUFence();
    Record("GetNextCPUFence", "-> " + FmtInt(result));
    Sync();
    return result;
}

void GfxDeviceRecording::WaitOnCPUFence(uint32_t fence)
{
    Record("WaitOnCPUFence", FmtInt(fence));
    m_Inner.WaitOnCPUFence(fence);
    Sync();
}

// The line is written before the inner device has taken over the thread, so the caller is not its
// owner yet; this is why Record exempts the call from the ownership mark. Record recognises it by
// the text of the name, so renaming it here alone would make the line carry the mark.
void GfxDeviceRecording::AcquireThreadOwnership()
{
    Record("AcquireThreadOwnership", std::string());
    m_Inner.AcquireThreadOwnership();
    Sync();
}

void GfxDeviceRecording::ReleaseThreadOwnership()
{
    Record("ReleaseThreadOwnership", std::string());
    m_Inner.ReleaseThreadOwnership();
    Sync();
}

// One vertex costs one line and one Sync, so drawing many vertices this way makes the log grow
// quickly.
void GfxDeviceRecording::ImmediateVertex(float x, float y, float z)
{
    Record("ImmediateVertex", FmtFloat(x) + ", " + FmtFloat(y) + ", " + FmtFloat(z));
    m_Inner.ImmediateVertex(x, y, z);
    Sync();
}

void GfxDeviceRecording::ImmediateNormal(float x, float y, float z)
{
    Record("ImmediateNormal", FmtFloat(x) + ", " + FmtFloat(y) + ", " + FmtFloat(z));
    m_Inner.ImmediateNormal(x, y, z);
    Sync();
}

void GfxDeviceRecording::ImmediateColor(float r, float g, float b, float a)
{
    Record("ImmediateColor", FmtFloat(r) + ", " + FmtFloat(g) + ", " + FmtFloat(b) + ", " + FmtFloat(a));
    m_Inner.ImmediateColor(r, g, b, a);
    Sync();
}

void GfxDeviceRecording::ImmediateTexCoordAll(float x, float y, float z)
{
    Record("ImmediateTexCoordAll", FmtFloat(x) + ", " + FmtFloat(y) + ", " + FmtFloat(z));
    m_Inner.ImmediateTexCoordAll(x, y, z);
    Sync();
}

void GfxDeviceRecording::ImmediateTexCoord(int unit, float x, float y, float z)
{
    Record("ImmediateTexCoord", FmtInt(unit) + ", " + FmtFloat(x) + ", " + FmtFloat(y) + ", " + FmtFloat(z));
    m_Inner.ImmediateTexCoord(unit, x, y, z);
    Sync();
}

// Begin, the vertices and End all go to the inner device, and the vertices gather there. This
// object holds none, so the calls must not be split between it and the inner device without a gap
// appearing in the log.
void GfxDeviceRecording::ImmediateBegin(GfxPrimitiveType type, uint32_t channelMask)
{
    Record("ImmediateBegin", FmtInt(type) + ", " + FmtInt(channelMask));
    m_Inner.ImmediateBegin(type, channelMask);
    Sync();
}

void GfxDeviceRecording::ImmediateEnd()
{
    Record("ImmediateEnd", std::string());
    m_Inner.ImmediateEnd();
    Sync();
}

// The pixels go straight from the inner device into the caller's buffer. The log keeps the
// rectangle and whether it worked, but nothing of the image.
bool GfxDeviceRecording::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    bool result = m_Inner.CaptureScreenshot(left, bottom, width, height, rgba32);
    Record("CaptureScreenshot", FmtInt(left) + ", " + FmtInt(bottom) + ", " + FmtInt(width) + ", " + FmtInt(height) + ", " + FmtPtr(rgba32) + " -> " + FmtBool(result));
    Sync();
    return result;
}

// The stride, in bytes for one row, stands before the rectangle. Reading 4 x 2 pixels of 4 bytes
// with 16-byte rows logs as "ReadbackImage(ptr, 16, 0, 0, 4, 2, 4 -> true)", where the last number
// before the arrow is the format.
bool GfxDeviceRecording::ReadbackImage(uint8_t* destination, int stride, int left, int bottom, int width, int height, int format)
{
    bool result = m_Inner.ReadbackImage(destination, stride, left, bottom, width, height, format);
    Record("ReadbackImage", FmtPtr(destination) + ", " + FmtInt(stride) + ", " + FmtInt(left) + ", " + FmtInt(bottom) + ", " + FmtInt(width) + ", " + FmtInt(height) + ", " + FmtInt(format) + " -> " + FmtBool(result));
    Sync();
    return result;
}

void GfxDeviceRecording::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height)
{
    Record("GrabIntoRenderTexture", NameOfSurface(color.object) + ", " + NameOfSurface(depth.object) + ", " + FmtInt(x) + ", " + FmtInt(y) + ", " + FmtInt(width) + ", " + FmtInt(height));
    m_Inner.GrabIntoRenderTexture(color, depth, x, y, width, height);
    Sync();
}

// Logged when called on this object. The same hook run by the inner device on itself during a
// forwarded draw adds no line.
void GfxDeviceRecording::BeforeDrawCall()
{
    Record("BeforeDrawCall", std::string());
    m_Inner.BeforeDrawCall();
    Sync();
}

void GfxDeviceRecording::AfterDrawCall()
{
    Record("AfterDrawCall", std::string());
    m_Inner.AfterDrawCall();
    Sync();
}

void GfxDeviceRecording::SetBackBufferFromDisplaySurface(void* displaySurface)
{
    Record("SetBackBufferFromDisplaySurface", FmtPtr(displaySurface));
    m_Inner.SetBackBufferFromDisplaySurface(displaySurface);
    Sync();
}

// The inner device's statistics are the ones that count. Resetting only this object's copy would
// last until the next Sync, which replaces both the current and the saved record. Saving and
// restoring are forwarded for the same reason.
void GfxDeviceRecording::ResetFrameStats()
{
    Record("ResetFrameStats", std::string());
    m_Inner.ResetFrameStats();
    Sync();
}

void GfxDeviceRecording::GetFrameStats()
{
    Record("GetFrameStats", std::string());
    m_Inner.GetFrameStats();
    Sync();
}

void GfxDeviceRecording::GetFrameStatsTiming()
{
    Record("GetFrameStatsTiming", std::string());
    m_Inner.GetFrameStatsTiming();
    Sync();
}

void GfxDeviceRecording::SaveFrameStats()
{
    Record("SaveFrameStats", std::string());
    m_Inner.SaveFrameStats();
    Sync();
}

void GfxDeviceRecording::RestoreFrameStats()
{
    Record("RestoreFrameStats", std::string());
    m_Inner.RestoreFrameStats();
    Sync();
}

void GfxDeviceRecording::SynchronizeStats()
{
    Record("SynchronizeStats", std::string());
    m_Inner.SynchronizeStats();
    Sync();
}

void GfxDeviceRecording::SetGlobalDepthBias(float bias, float slopeBias)
{
    Record("SetGlobalDepthBias", FmtFloat(bias) + ", " + FmtFloat(slopeBias));
    m_Inner.SetGlobalDepthBias(bias, slopeBias);
    Sync();
}

// The line is made before the values are fetched, so it shows out twice and not the bias. The
// setter's line is the place where the numbers can be found.
void GfxDeviceRecording::GetGlobalDepthBias(float& bias, float& slopeBias) const
{
    Record("GetGlobalDepthBias", std::string("out") + ", " + std::string("out"));
    m_Inner.GetGlobalDepthBias(bias, slopeBias);
}

void GfxDeviceRecording::SetTextureName(TextureID texture, const char* name)
{
    Record("SetTextureName", FmtTex(texture) + ", " + FmtText(name));
    m_Inner.SetTextureName(texture, name);
    Sync();
}

void GfxDeviceRecording::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    Record("SetRenderSurfaceName", NameOfSurface(surface) + ", " + FmtText(name));
    m_Inner.SetRenderSurfaceName(surface, name);
    Sync();
}

// The given name is passed on and appears in this line only. Later lines go on calling the buffer
// by its number, such as buffer#1, so this line is the link between the two.
void GfxDeviceRecording::SetBufferName(GfxBuffer* buffer, const char* name)
{
    Record("SetBufferName", NameOf(buffer, "buffer") + ", " + FmtText(name));
    m_Inner.SetBufferName(buffer, name);
    Sync();
}

void GfxDeviceRecording::SetGpuProgramName(GpuProgram* program, const char* name)
{
    Record("SetGpuProgramName", FmtPtr(program) + ", " + FmtText(name));
    m_Inner.SetGpuProgramName(program, name);
    Sync();
}

void GfxDeviceRecording::InsertNamedMarker(const void* object, const char* text)
{
    Record("InsertNamedMarker", FmtPtr(object) + ", " + FmtText(text));
    m_Inner.InsertNamedMarker(object, text);
    Sync();
}

void GfxDeviceRecording::SetBatchingScope(int scope)
{
    Record("SetBatchingScope", FmtInt(scope));
    m_Inner.SetBatchingScope(scope);
    Sync();
}

void GfxDeviceRecording::ReservedOperation()
{
    Record("ReservedOperation", std::string());
    m_Inner.ReservedOperation();
    Sync();
}

void GfxDeviceRecording::ReloadResources()
{
    Record("ReloadResources", std::string());
    m_Inner.ReloadResources();
    Sync();
}

int GfxDeviceRecording::GetDefaultRTFormat() const
{
    int result = m_Inner.GetDefaultRTFormat();
    Record("GetDefaultRTFormat", "-> " + FmtInt(result));
    return result;
}

int GfxDeviceRecording::GetDefaultHDRRTFormat() const
{
    int result = m_Inner.GetDefaultHDRRTFormat();
    Record("GetDefaultHDRRTFormat", "-> " + FmtInt(result));
    return result;
}

// Nothing of the result is logged, not even whether it was null. The address would differ between
// runs, and the caller gets the inner device's native object unchanged.
void* GfxDeviceRecording::GetNativeGfxDevice()
{
    void* result = m_Inner.GetNativeGfxDevice();
    Record("GetNativeGfxDevice", std::string());
    Sync();
    return result;
}

void* GfxDeviceRecording::GetNativeTexturePointer(TextureID texture)
{
    void* result = m_Inner.GetNativeTexturePointer(texture);
    Record("GetNativeTexturePointer", FmtTex(texture));
    Sync();
    return result;
}

void* GfxDeviceRecording::GetNativeVertexBufferPointer(GfxBuffer* buffer)
{
    void* result = m_Inner.GetNativeVertexBufferPointer(buffer);
    Record("GetNativeVertexBufferPointer", NameOf(buffer, "buffer"));
    Sync();
    return result;
}

void* GfxDeviceRecording::GetNativeIndexBufferPointer(GfxBuffer* buffer)
{
    void* result = m_Inner.GetNativeIndexBufferPointer(buffer);
    Record("GetNativeIndexBufferPointer", NameOf(buffer, "buffer"));
    Sync();
    return result;
}

void* GfxDeviceRecording::GetNativeComputeBufferPointer(ComputeBufferID buffer)
{
    void* result = m_Inner.GetNativeComputeBufferPointer(buffer);
    Record("GetNativeComputeBufferPointer", FmtInt(buffer));
    Sync();
    return result;
}

// Prints the surface asked about and the one behind it. The same name on both sides of the arrow
// means the inner device returned the surface it was given.
RenderSurfaceBase* GfxDeviceRecording::GetRealRenderSurface(RenderSurfaceBase* surface)
{
    RenderSurfaceBase* result = m_Inner.GetRealRenderSurface(surface);
    Record("GetRealRenderSurface", NameOfSurface(surface) + " -> " + NameOfSurface(result));
    Sync();
    return result;
}

// The callback is printed by its type name, so the event id is what tells two callbacks apart in
// the log. The line is written before the callback can run, so calls it makes on this device come
// after it.
void GfxDeviceRecording::InvokeRenderCallback(GfxRenderEventAndDataFunc callback, int eventID, void* data)
{
    Record("InvokeRenderCallback", std::string("GfxRenderEventAndDataFunc") + ", " + FmtInt(eventID) + ", " + FmtPtr(data));
    m_Inner.InvokeRenderCallback(callback, eventID, data);
    Sync();
}

void GfxDeviceRecording::InvokePluginCustomBlit(void* callback, void* commandData)
{
    Record("InvokePluginCustomBlit", FmtPtr(callback) + ", " + FmtPtr(commandData));
    m_Inner.InvokePluginCustomBlit(callback, commandData);
    Sync();
}

void GfxDeviceRecording::UpdateTextureByPlugin(void* callback, int eventID, void* data)
{
    Record("UpdateTextureByPlugin", FmtPtr(callback) + ", " + FmtInt(eventID) + ", " + FmtPtr(data));
    m_Inner.UpdateTextureByPlugin(callback, eventID, data);
    Sync();
}

void GfxDeviceRecording::SendPluginRenderEvent(int eventID)
{
    Record("SendPluginRenderEvent", FmtInt(eventID));
    m_Inner.SendPluginRenderEvent(eventID);
    Sync();
}

void GfxDeviceRecording::RunPluginCallback(GfxRenderEventAndDataFunc callback, int eventID, void* data)
{
    Record("RunPluginCallback", std::string("GfxRenderEventAndDataFunc") + ", " + FmtInt(eventID) + ", " + FmtPtr(data));
    m_Inner.RunPluginCallback(callback, eventID, data);
    Sync();
}

// Unlike CreateTextureID this ends in Sync, which writes this object's members without a lock. It
// therefore belongs on the device's own thread and not on loading threads.
ComputeBufferID GfxDeviceRecording::CreateComputeBufferID()
{
    ComputeBufferID result = m_Inner.CreateComputeBufferID();
    Record("CreateComputeBufferID", "-> " + FmtInt(result));
    Sync();
    return result;
}

void GfxDeviceRecording::FreeComputeBufferID(ComputeBufferID buffer)
{
    Record("FreeComputeBufferID", FmtInt(buffer));
    m_Inner.FreeComputeBufferID(buffer);
    Sync();
}

// Size comes before offset here, in the arguments and in the log, the reverse of BeginBufferWrite.
// Writing 16 bytes at offset 64 shows as 16, 64.
void GfxDeviceRecording::SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset)
{
    Record("SetComputeBufferData", FmtInt(buffer) + ", " + FmtPtr(data) + ", " + FmtInt(size) + ", " + FmtInt(offset));
    m_Inner.SetComputeBufferData(buffer, data, size, offset);
    Sync();
}

void GfxDeviceRecording::GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset)
{
    Record("GetComputeBufferData", FmtInt(buffer) + ", " + FmtPtr(destination) + ", " + FmtInt(size) + ", " + FmtInt(offset));
    m_Inner.GetComputeBufferData(buffer, destination, size, offset);
    Sync();
}

void GfxDeviceRecording::SetComputeBufferCounterValue(ComputeBufferID buffer, uint32_t value)
{
    Record("SetComputeBufferCounterValue", FmtInt(buffer) + ", " + FmtInt(value));
    m_Inner.SetComputeBufferCounterValue(buffer, value);
    Sync();
}

void GfxDeviceRecording::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    Record("CopyComputeBufferCount", FmtInt(source) + ", " + FmtInt(destination) + ", " + FmtInt(offset));
    m_Inner.CopyComputeBufferCount(source, destination, offset);
    Sync();
}

void GfxDeviceRecording::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    Record("SetRandomWriteTargetTexture", FmtInt(index) + ", " + FmtTex(texture));
    m_Inner.SetRandomWriteTargetTexture(index, texture);
    Sync();
}

// Buffer ids print as bare numbers while textures carry the prefix tex, so slot 1 shows "1, 7" for
// buffer 7 but "1, tex 7" for texture 7 in the call above.
void GfxDeviceRecording::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    Record("SetRandomWriteTargetBuffer", FmtInt(index) + ", " + FmtInt(buffer));
    m_Inner.SetRandomWriteTargetBuffer(index, buffer);
    Sync();
}

void GfxDeviceRecording::ClearRandomWriteTargets()
{
    Record("ClearRandomWriteTargets", std::string());
    m_Inner.ClearRandomWriteTargets();
    Sync();
}

bool GfxDeviceRecording::HasRandomWriteTargets() const
{
    bool result = m_Inner.HasRandomWriteTargets();
    Record("HasRandomWriteTargets", "-> " + FmtBool(result));
    return result;
}

// The program gets no name and the result is not shown. Later compute calls print it as ptr or
// null, so the log shows the order of compute work but not which program did it.
ComputeProgram* GfxDeviceRecording::CreateComputeProgram(const uint8_t* code, size_t codeSize)
{
    ComputeProgram* result = m_Inner.CreateComputeProgram(code, codeSize);
    Record("CreateComputeProgram", FmtPtr(code) + ", " + FmtInt(codeSize));
    Sync();
    return result;
}

// Takes the caller's pointer by reference, so the inner device is able to change it, for instance
// to null. The line shows only out and not whether there was a program to destroy.
void GfxDeviceRecording::DestroyComputeProgram(ComputeProgram*& program)
{
    Record("DestroyComputeProgram", std::string("out"));
    m_Inner.DestroyComputeProgram(program);
    Sync();
}

void GfxDeviceRecording::ResolveComputeProgramResources(ComputeProgram* program)
{
    Record("ResolveComputeProgramResources", FmtPtr(program));
    m_Inner.ResolveComputeProgramResources(program);
    Sync();
}

// The inner device writes the new ids into the caller's array after the line is made, so they do
// not appear in it. They first show up in later calls that print a buffer id.
void GfxDeviceRecording::CreateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outBuffers)
{
    Record("CreateComputeConstantBuffers", FmtInt(count) + ", " + FmtPtr(sizes) + ", " + FmtPtr(outBuffers));
    m_Inner.CreateComputeConstantBuffers(count, sizes, outBuffers);
    Sync();
}

void GfxDeviceRecording::DestroyComputeConstantBuffers(int count, ComputeBufferID* buffers)
{
    Record("DestroyComputeConstantBuffers", FmtInt(count) + ", " + FmtPtr(buffers));
    m_Inner.DestroyComputeConstantBuffers(count, buffers);
    Sync();
}

void GfxDeviceRecording::SetComputeUniform(ComputeProgram* program, int nameID, int offset, int size, const void* data)
{
    Record("SetComputeUniform", FmtPtr(program) + ", " + FmtInt(nameID) + ", " + FmtInt(offset) + ", " + FmtInt(size) + ", " + FmtPtr(data));
    m_Inner.SetComputeUniform(program, nameID, offset, size, data);
    Sync();
}

// The mask prints in decimal, one bit to a buffer position: bits 0 and 2 set give 5.
void GfxDeviceRecording::UpdateComputeConstantBuffers(int count, ComputeBufferID* buffers, uint32_t dirtyMask)
{
    Record("UpdateComputeConstantBuffers", FmtInt(count) + ", " + FmtPtr(buffers) + ", " + FmtInt(dirtyMask));
    m_Inner.UpdateComputeConstantBuffers(count, buffers, dirtyMask);
    Sync();
}

void GfxDeviceRecording::UpdateComputeResources(ComputeProgram* program)
{
    Record("UpdateComputeResources", FmtPtr(program));
    m_Inner.UpdateComputeResources(program);
    Sync();
}

void GfxDeviceRecording::SetComputeProgram(ComputeProgram* program)
{
    Record("SetComputeProgram", FmtPtr(program));
    m_Inner.SetComputeProgram(program);
    Sync();
}

void GfxDeviceRecording::DispatchComputeProgram(ComputeProgram* program, int x, int y, int z)
{
    Record("DispatchComputeProgram", FmtPtr(program) + ", " + FmtInt(x) + ", " + FmtInt(y) + ", " + FmtInt(z));
    m_Inner.DispatchComputeProgram(program, x, y, z);
    Sync();
}

// The group counts lie in the argument buffer, so the line tells where they are read from and not
// how large the dispatch is. The indirect draws below are logged the same way.
void GfxDeviceRecording::DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    Record("DispatchComputeProgramIndirect", FmtPtr(program) + ", " + FmtInt(argsBuffer) + ", " + FmtInt(argsOffset));
    m_Inner.DispatchComputeProgramIndirect(program, argsBuffer, argsOffset);
    Sync();
}

// Topology prints as a number here, while the buffer draws print it as a word through FmtDraw: a 2
// in this line is what they call quads.
void GfxDeviceRecording::DrawProceduralInstanced(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    Record("DrawProceduralInstanced", FmtInt(topology) + ", " + FmtInt(vertexCount) + ", " + FmtInt(instanceCount));
    m_Inner.DrawProceduralInstanced(topology, vertexCount, instanceCount);
    Sync();
}

void GfxDeviceRecording::DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    Record("DrawProceduralIndirect", FmtInt(topology) + ", " + FmtInt(argsBuffer) + ", " + FmtInt(argsOffset));
    m_Inner.DrawProceduralIndirect(topology, argsBuffer, argsOffset);
    Sync();
}

void GfxDeviceRecording::DrawIndexedProceduralInstanced(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount)
{
    Record("DrawIndexedProceduralInstanced", FmtInt(topology) + ", " + NameOf(indexBuffer, "buffer") + ", " + FmtInt(indexCount) + ", " + FmtInt(instanceCount));
    m_Inner.DrawIndexedProceduralInstanced(topology, indexBuffer, indexCount, instanceCount);
    Sync();
}

void GfxDeviceRecording::DrawIndexedProceduralIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    Record("DrawIndexedProceduralIndirect", FmtInt(topology) + ", " + NameOf(indexBuffer, "buffer") + ", " + FmtInt(argsBuffer) + ", " + FmtInt(argsOffset));
    m_Inner.DrawIndexedProceduralIndirect(topology, indexBuffer, argsBuffer, argsOffset);
    Sync();
}

// Only the inner device switches its target. Which surfaces are bound afterwards is not logged
// here, but can be seen from a later GetActiveRenderColorSurface line.
void GfxDeviceRecording::SetStereoTarget(int eye)
{
    Record("SetStereoTarget", FmtInt(eye));
    m_Inner.SetStereoTarget(eye);
    Sync();
}

void GfxDeviceRecording::StereoRenderingDone()
{
    Record("StereoRenderingDone", std::string());
    m_Inner.StereoRenderingDone();
    Sync();
}

void GfxDeviceRecording::SetSinglePassStereo(int mode)
{
    Record("SetSinglePassStereo", FmtInt(mode));
    m_Inner.SetSinglePassStereo(mode);
    Sync();
}

void GfxDeviceRecording::SetStereoEyeTexture(int eye, TextureID texture)
{
    Record("SetStereoEyeTexture", FmtInt(eye) + ", " + FmtTex(texture));
    m_Inner.SetStereoEyeTexture(eye, texture);
    Sync();
}

bool GfxDeviceRecording::SupportsStereoInstancing() const
{
    bool result = m_Inner.SupportsStereoInstancing();
    Record("SupportsStereoInstancing", "-> " + FmtBool(result));
    return result;
}

intptr_t GfxDeviceRecording::GetStereoDeviceHandle() const
{
    intptr_t result = m_Inner.GetStereoDeviceHandle();
    Record("GetStereoDeviceHandle", "-> " + FmtInt(result));
    return result;
}

bool GfxDeviceRecording::IsDisplayBackBufferHDR() const
{
    bool result = m_Inner.IsDisplayBackBufferHDR();
    Record("IsDisplayBackBufferHDR", "-> " + FmtBool(result));
    return result;
}

void GfxDeviceRecording::SetActiveDisplay(int displayIndex)
{
    Record("SetActiveDisplay", FmtInt(displayIndex));
    m_Inner.SetActiveDisplay(displayIndex);
    Sync();
}

// The upload manager runs on this device, so its uploads are logged; a
// synchronous upload logs each of its steps.
void GfxDeviceRecording::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB, int mode)
{
    Record("AsyncResourceUpload", FmtInt(timeSliceMs) + ", " + FmtInt(bufferSizeMB) + ", " + FmtInt(mode));
    GfxDevice::AsyncResourceUpload(timeSliceMs, bufferSizeMB, mode);
    Sync();
}

// Runs the base version on this object, as AsyncResourceUpload does, and for the same reason:
// forwarding to m_Inner would do the upload out of the log's sight. The line is written first, so
// the steps of the upload follow it.
void GfxDeviceRecording::SyncAsyncResourceUpload(int timeSliceMs, AsyncUploadRequest* request, uint32_t requestStep,
                                                 int bufferSizeMB)
{
    Record("SyncAsyncResourceUpload",
           FmtInt(timeSliceMs) + ", " + FmtPtr(request) + ", " + FmtInt(requestStep) + ", " + FmtInt(bufferSizeMB));
    GfxDevice::SyncAsyncResourceUpload(timeSliceMs, request, requestStep, bufferSizeMB);
    Sync();
}

bool GfxDeviceRecording::UsesGraphicsJobs() const
{
    bool result = m_Inner.UsesGraphicsJobs();
    Record("UsesGraphicsJobs", "-> " + FmtBool(result));
    return result;
}

bool GfxDeviceRecording::FinishesFrameInRenderStep() const
{
    bool result = m_Inner.FinishesFrameInRenderStep();
    Record("FinishesFrameInRenderStep", "-> " + FmtBool(result));
    return result;
}

// The block is filled from the inner device, which owns the state, and not from the copy kept
// here. Sync calls the inner device's function directly, so its own frequent reads do not fill the
// log with these lines.
void GfxDeviceRecording::SaveTransformState(GfxDeviceTransformState& block) const
{
    Record("SaveTransformState", std::string("out"));
    m_Inner.SaveTransformState(block);
}

void GfxDeviceRecording::RestoreTransformState(const GfxDeviceTransformState& block)
{
    Record("RestoreTransformState", std::string("GfxDeviceTransformState"));
    m_Inner.RestoreTransformState(block);
    Sync();
}

void GfxDeviceRecording::CopyTransformStateFrom(const GfxDevice& other)
{
    Record("CopyTransformStateFrom", std::string("GfxDevice"));
    m_Inner.CopyTransformStateFrom(other);
    Sync();
}

// The commands run with this device as theirs, so what they draw is logged.
void GfxDeviceRecording::ExecuteAsync(int count, GfxDeviceAsyncFunction function,
                                      GfxDeviceAsyncCommand::ArgScratch** scratches, GfxDeviceAsyncCommand::Arg* argument,
                                      const JobGroupHandle& dependency)
{
    // For the dependency only validity is printed, as "dependency" or "no dependency", since the
    // handle itself has no text that would repeat between runs. The function is shown by its type
    // name for the same reason.
    Record("ExecuteAsync", FmtInt(count) + ", " + std::string("GfxDeviceAsyncFunction") + ", " + FmtPtr(scratches) + ", " +
                               FmtPtr(argument) + ", " + (dependency.IsValid() ? "dependency" : "no dependency"));
    GfxDevice::ExecuteAsync(count, function, scratches, argument, dependency);
    Sync();
}

RenderSurfaceBase* GfxDeviceRecording::CreateRenderSurfaceProxy()
{
    RenderSurfaceBase* result = m_Inner.CreateRenderSurfaceProxy();
    Record("CreateRenderSurfaceProxy", "-> " + NameOfSurface(result));
    Sync();
    return result;
}

// The line is made before the proxy is set up, so the first name belongs to the object the handle
// held on entry, and a handle without one prints null.
void GfxDeviceRecording::InitRenderSurfaceProxy(RenderSurfaceHandle& handle, RenderSurfaceBase* surface)
{
    Record("InitRenderSurfaceProxy", NameOfSurface(handle.object) + ", " + NameOfSurface(surface));
    m_Inner.InitRenderSurfaceProxy(handle, surface);
    Sync();
}

void GfxDeviceRecording::FreeRenderSurfaceProxy(RenderSurfaceHandle& handle)
{
    Record("FreeRenderSurfaceProxy", NameOfSurface(handle.object));
    m_Inner.FreeRenderSurfaceProxy(handle);
    Sync();
}

// Chunks of the recording device are the inner device's: code that reserves
// through the inner device's operations and draws through this device's
// buffer (or the other way round) names one chunk either way.
class RecordingDynamicVBO : public DynamicVBO
{
public:
    explicit RecordingDynamicVBO(GfxDeviceRecording& owner) : m_Owner(owner) {}

    // Both buffers move on to the new frame: the base part of this object has frame state of its
    // own, and the inner buffer holds the actual chunks. This step writes no line.
    void NewFrame(uint32_t frameNumber) override
    {
        DynamicVBO::NewFrame(frameNumber);
        Inner().NewFrame(frameNumber);
    }
    // The inner buffer reserves the chunk and fills the handle, so the handle stays usable with
    // the inner device too. Logged afterwards because success is part of the line:
    // "DynamicVBO::GetChunk(24, 4, 6, 2 -> true)" gives stride, vertices, indices and topology.
    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                  DynamicVBOChunkHandle* handle) override
    {
        const bool result = Inner().GetChunk(stride, maxVertices, maxIndices, topology, handle);
        m_Owner.Record("DynamicVBO::GetChunk", FmtInt(stride) + ", " + FmtInt(maxVertices) + ", " +
                                                   FmtInt(maxIndices) + ", " + FmtInt(topology) + " -> " +
                                                   FmtBool(result));
        return result;
    }
    // Logs the counts the caller releases the chunk with, which can be set against the maximum in
    // the GetChunk line. The handle itself is not shown, so with several chunks open only the
    // order tells them apart.
    void ReleaseChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override
    {
        m_Owner.Record("DynamicVBO::ReleaseChunk", FmtInt(vertexCount) + ", " + FmtInt(indexCount));
        Inner().ReleaseChunk(handle, vertexCount, indexCount);
    }
    // The Sync at the end is needed because the draw happens in the inner device and changes its
    // statistics and state. Without it this device would report the old values until the next
    // forwarded call. GetChunk and ReleaseChunk do without one.
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requestedChannels, uint32_t chunkChannels,
                   VertexDeclaration* declaration, const DrawRange* ranges, int rangeCount) override
    {
        m_Owner.Record("DynamicVBO::DrawChunk", FmtInt(requestedChannels) + ", " + FmtInt(rangeCount));
        Inner().DrawChunk(handle, requestedChannels, chunkChannels, declaration, ranges, rangeCount);
        m_Owner.Sync();
    }
    // Chunk records live in the inner buffer, so the lookup, and the creation when asked for, must
    // happen there. A record made in this object would be unknown to the inner buffer that draws
    // the chunk. Lookups are not logged.
    ChunkRecord* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create) override
    {
        return Inner().GetChunkRecord(handle, create);
    }

protected:
    // The inner buffer runs the protocol.
    void* ReserveVertices(uint32_t, const ChunkHandle&) override { return nullptr; }
    void* ReserveIndices(uint32_t, const ChunkHandle&) override { return nullptr; }
    // Nothing to do in these hooks: GetChunk, ReleaseChunk and DrawChunk are overridden above and
    // go to the inner buffer, whose own hooks do the reserving, drawing and committing.
    void SubmitDraw(const ChunkHandle&, uint32_t, uint32_t, VertexDeclaration*, DrawBuffersRange*, int,
                    uint32_t) override
    {
    }
    void CommitChunk(const ChunkHandle&, uint32_t, uint32_t) override {}

private:
    // Asks the inner device each time instead of keeping a reference, so this object cannot be
    // left holding a buffer that the inner device has since replaced.
    DynamicVBO& Inner() { return m_Owner.m_Inner.GetDynamicVBO(); }
    // Not owned. The device releases this buffer in its destructor, so the reference stays valid
    // for the buffer's whole life.
    GfxDeviceRecording& m_Owner;
};

// Wraps only; the inner device's buffer is fetched later, at the first use. The caller takes over
// the new object, and ReleaseDynamicVBO in the destructor is where this device lets it go.
DynamicVBO* GfxDeviceRecording::CreateDynamicVBO()
{
    Record("CreateDynamicVBO", std::string());
    return new RecordingDynamicVBO(*this);
}

// ---- Defaults the back ends keep ------------------------------------------------------

int GfxDeviceRecording::GetContextLevel() const
{
    int result = m_Inner.GetContextLevel();
    Record("GetContextLevel", "-> " + FmtInt(result));
    return result;
}

void GfxDeviceRecording::SetCapsValue(uint32_t value)
{
    Record("SetCapsValue", FmtInt(value));
    m_Inner.SetCapsValue(value);
    Sync();
}

void GfxDeviceRecording::SetFrameResourceCount(int count)
{
    Record("SetFrameResourceCount", FmtInt(count));
    m_Inner.SetFrameResourceCount(count);
    Sync();
}

// The bits print in decimal, so 0x80 shows as 128. Sync then reads them back into
// m_StencilReferenceBits, which keeps this object equal to the inner device if that one alters the
// value.
void GfxDeviceRecording::SetStencilReferenceBits(uint32_t bits)
{
    Record("SetStencilReferenceBits", FmtInt(bits));
    m_Inner.SetStencilReferenceBits(bits);
    Sync();
}

RectInt GfxDeviceRecording::GetCurrentViewport() const
{
    RectInt result = m_Inner.GetCurrentViewport();
    Record("GetCurrentViewport", "-> " + FmtRect(result));
    return result;
}

void GfxDeviceRecording::SetStageBindings(ShaderType stage, int count, const uint64_t* entries)
{
    Record("SetStageBindings", FmtInt(stage) + ", " + FmtInt(count) + ", " + FmtPtr(entries));
    m_Inner.SetStageBindings(stage, count, entries);
    Sync();
}

// Size comes before data here, the reverse of UpdateConstantBuffer, so the two lines cannot be
// compared position by position.
void GfxDeviceRecording::SetConstantBufferInfo(int nameID, int size, const void* data)
{
    Record("SetConstantBufferInfo", FmtInt(nameID) + ", " + FmtInt(size) + ", " + FmtPtr(data));
    m_Inner.SetConstantBufferInfo(nameID, size, data);
    Sync();
}

void GfxDeviceRecording::SetSurfaceOption(RenderSurfaceBase* surface, uint32_t value)
{
    Record("SetSurfaceOption", NameOfSurface(surface) + ", " + FmtInt(value));
    m_Inner.SetSurfaceOption(surface, value);
    Sync();
}

void GfxDeviceRecording::SetSurfaceOptionSecondary(RenderSurfaceBase* surface, uint32_t value)
{
    Record("SetSurfaceOptionSecondary", NameOfSurface(surface) + ", " + FmtInt(value));
    m_Inner.SetSurfaceOptionSecondary(surface, value);
    Sync();
}

// Passes on three single numbers and no width or height; SetSurfaceBox below is the call that
// carries a position together with a size.
void GfxDeviceRecording::SetSurfaceRect(RenderSurfaceBase* surface, int x, int y, int z)
{
    Record("SetSurfaceRect", NameOfSurface(surface) + ", " + FmtInt(x) + ", " + FmtInt(y) + ", " + FmtInt(z));
    m_Inner.SetSurfaceRect(surface, x, y, z);
    Sync();
}

void GfxDeviceRecording::SetSurfaceBox(RenderSurfaceBase* surface, int x, int y, int width, int height)
{
    Record("SetSurfaceBox", NameOfSurface(surface) + ", " + FmtInt(x) + ", " + FmtInt(y) + ", " + FmtInt(width) +
                                ", " + FmtInt(height));
    m_Inner.SetSurfaceBox(surface, x, y, width, height);
    Sync();
}

void GfxDeviceRecording::CreateSparseTexture(TextureID texture, int width, int height, int format, int mipCount,
                                             int& tileWidth, int& tileHeight)
{
    // The call has to come before the line because the tile size is an output: a 128 x 128 tile
    // ends the line in "-> 128x128". Reading the two variables any earlier would log whatever the
    // caller left in them.
    m_Inner.CreateSparseTexture(texture, width, height, format, mipCount, tileWidth, tileHeight);
    Record("CreateSparseTexture", "tex " + FmtInt(texture.m_ID) + ", " + FmtInt(width) + ", " + FmtInt(height) +
                                      ", " + FmtInt(format) + ", " + FmtInt(mipCount) + " -> " + FmtInt(tileWidth) +
                                      "x" + FmtInt(tileHeight));
    Sync();
}

void GfxDeviceRecording::FlushVertexDeclarationCache()
{
    Record("FlushVertexDeclarationCache", std::string());
    m_Inner.FlushVertexDeclarationCache();
    Sync();
}

void GfxDeviceRecording::RealDeviceHook()
{
    Record("RealDeviceHook", std::string());
    m_Inner.RealDeviceHook();
    Sync();
}

// Not one of the two names that Record exempts, so the line carries the not-owner mark if the
// calling thread does not own the device at that moment.
void GfxDeviceRecording::AttachContextToThread()
{
    Record("AttachContextToThread", std::string());
    m_Inner.AttachContextToThread();
    Sync();
}

void GfxDeviceRecording::DetachContextFromThread()
{
    Record("DetachContextFromThread", std::string());
    m_Inner.DetachContextFromThread();
    Sync();
}

void GfxDeviceRecording::SetActiveContext(void* nativeContext)
{
    Record("SetActiveContext", FmtPtr(nativeContext));
    m_Inner.SetActiveContext(nativeContext);
    Sync();
}

void GfxDeviceRecording::SendDeviceEvent(const void* data, const char* text)
{
    Record("SendDeviceEvent", FmtPtr(data) + ", " + FmtText(text));
    m_Inner.SendDeviceEvent(data, text);
    Sync();
}

void GfxDeviceRecording::BeginDeviceHook()
{
    Record("BeginDeviceHook", std::string());
    m_Inner.BeginDeviceHook();
    Sync();
}

void GfxDeviceRecording::NotifyComputeDispatch(int shaderInstanceID, const void* kernel, int x, int y, int z)
{
    Record("NotifyComputeDispatch", FmtInt(shaderInstanceID) + ", " + FmtPtr(kernel) + ", " + FmtInt(x) + ", " +
                                        FmtInt(y) + ", " + FmtInt(z));
    m_Inner.NotifyComputeDispatch(shaderInstanceID, kernel, x, y, z);
    Sync();
}

// Value and answer print as signed numbers side by side, so a value the inner device leaves alone
// is easy to see, as in "7 -> 7".
intptr_t GfxDeviceRecording::ResolveObjectName(intptr_t value)
{
    intptr_t result = m_Inner.ResolveObjectName(value);
    Record("ResolveObjectName", FmtInt(value) + " -> " + FmtInt(result));
    Sync();
    return result;
}

// Has no event id, unlike InvokeRenderCallback, so the log can only show that a callback ran and
// whether it was given data.
void GfxDeviceRecording::InvokeRenderEvent(GfxRenderEventAndDataFunc callback, void* data)
{
    Record("InvokeRenderEvent", std::string("GfxRenderEventAndDataFunc") + ", " + FmtPtr(data));
    m_Inner.InvokeRenderEvent(callback, data);
    Sync();
}

void GfxDeviceRecording::DiscardDefaultFramebuffer()
{
    Record("DiscardDefaultFramebuffer", std::string());
    m_Inner.DiscardDefaultFramebuffer();
    Sync();
}

bool GfxDeviceRecording::IsDeviceFeatureEnabled() const
{
    bool result = m_Inner.IsDeviceFeatureEnabled();
    Record("IsDeviceFeatureEnabled", "-> " + FmtBool(result));
    return result;
}

bool GfxDeviceRecording::IsDeviceReady() const
{
    bool result = m_Inner.IsDeviceReady();
    Record("IsDeviceReady", "-> " + FmtBool(result));
    return result;
}

uint32_t GfxDeviceRecording::GetDeviceCounter() const
{
    uint32_t result = m_Inner.GetDeviceCounter();
    Record("GetDeviceCounter", "-> " + FmtInt(result));
    return result;
}

uint64_t GfxDeviceRecording::GetDeviceValue() const
{
    uint64_t result = m_Inner.GetDeviceValue();
    // The 64-bit value goes through a signed type, so one with its top bit set prints as a
    // negative number. The caller still gets the unsigned value unchanged.
    Record("GetDeviceValue", "-> " + FmtInt(static_cast<long long>(result)));
    return result;
}

// The record is made by the inner device and returned as it is. Unlike the pose buffer above,
// success can be read from the line, which ends in ptr or null.
void* GfxDeviceRecording::CreateDeviceRecord()
{
    void* result = m_Inner.CreateDeviceRecord();
    Record("CreateDeviceRecord", "-> " + FmtPtr(result));
    Sync();
    return result;
}

// Slot and value are logged as numbers and the record only as ptr or null, so it is the slot that
// ties this line to the matching FreeDeviceRecord.
void GfxDeviceRecording::FillDeviceRecord(int slot, void* record, uint64_t value)
{
    Record("FillDeviceRecord", FmtInt(slot) + ", " + FmtPtr(record) + ", " + FmtInt(static_cast<long long>(value)));
    m_Inner.FillDeviceRecord(slot, record, value);
    Sync();
}

// Names the record by its slot and not by the pointer from CreateDeviceRecord, so the caller has
// to remember which slot it filled.
void GfxDeviceRecording::FreeDeviceRecord(int slot)
{
    Record("FreeDeviceRecord", FmtInt(slot));
    m_Inner.FreeDeviceRecord(slot);
    Sync();
}
