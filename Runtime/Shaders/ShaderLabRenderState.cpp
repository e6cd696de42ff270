// Render state of a pass from its values and two property sheets, and the
// property value lookups it shares with program parameter uploads.
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabPropertyLookup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Sixteen floats, so the same zero block can stand in for a float, a vector or a whole matrix.
// Static storage keeps pointers in returned refs usable after the lookup ends.
const float kRenderStateZero[16] = {};
// The ones sit at indices 0, 5, 10 and 15. The identity is symmetric, so row or column order makes
// no difference to a reader.
const float kRenderStateIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const int32_t kRenderStateNoBuffer = 0;

// Returns a pointer to the device's own values, not a copy, and null without a device. Callers
// must check for null before indexing.
const BuiltinShaderValues* DeviceBuiltins()
{
    return IsGfxDevice() ? &GetGfxDevice()->GetBuiltinParamValues() : nullptr;
}

// Leaves offset at kNoOffset and arraySize at 1 from the member initialisers. Only the pointer is
// stored, so value must outlive the ref.
ShaderPropertyValueRef MakeDefaultRef(const void* value, ShaderPropertySource source)
{
    ShaderPropertyValueRef ref;
    ref.value = value;
    ref.source = source;
    return ref;
}

// A tagged id's built-in value, whatever value type was asked for.
bool FindBuiltinValue(int32_t id, ShaderPropertyValueRef& ref)
{
    const BuiltinShaderValues* builtins = DeviceBuiltins();
    if (builtins == nullptr)
        return false;
    // The top two bits are the tag and the low 30 the index: 0x40000005 splits into 0x40000000 and
    // 5. The index cannot be negative, so an upper bound check is enough.
    const uint32_t tag = uint32_t(id) & 0xC0000000u;
    const int index = int(uint32_t(id) & 0x3FFFFFFFu);
    // Offset and source are written before a match is known, so ref is partly filled when this
    // returns false. FindProperty then drops it and builds a fresh default.
    ref.offset = uint32_t(index);
    ref.source = kShaderPropertySourceBuiltin;
    if (tag == kBuiltinShaderVectorTag && index < kBuiltinShaderVectorCount)
    {
        ref.value = &builtins->vectors[index];
        // Array sizes below 1 are raised to 1, so readers can multiply by arraySize without losing
        // a plain vector.
        ref.arraySize = uint32_t(std::max(1, BuiltinShaderParamNames::GetVectorArraySize(index)));
        return true;
    }
    if (tag == kBuiltinShaderMatrixTag && index < kBuiltinShaderMatrixCount)
    {
        ref.value = &builtins->matrices[index];
        ref.arraySize = uint32_t(std::max(1, BuiltinShaderParamNames::GetMatrixArraySize(index)));
        return true;
    }
    if (tag == kBuiltinShaderTextureTag && index < kBuiltinShaderTextureCount)
    {
        ref.value = &builtins->textures[index];
        ref.arraySize = 1;
        return true;
    }
    return false;
}

// The index of id among the sheet's properties of type, or -1. A buffer
// entry holding no buffer counts as absent.
__attribute__((always_inline)) inline int FindIndexInSheet(const ShaderPropertySheet* sheet, int32_t id,
                                                           ShaderPropertyType type)
{
    // A null sheet behaves like one without the property, which lets callers pass null for either
    // sheet.
    if (sheet == nullptr)
        return -1;
    const int index = sheet->FindPropertyIndex(id, type);
    if (index < 0)
        return -1;
    // Returning -1 for a zero handle lets the search go on to the next sheet instead of stopping
    // at an empty entry.
    if (type == kShaderPropBuffer)
    {
        int32_t handle;
        std::memcpy(&handle, sheet->GetValueData(index), 4);
        if (handle == 0)
            return -1;
    }
    return index;
}

// One packed word holds both the byte offset and the array size, separated here by mask and shift.
// The index must come from a successful search. The ref points into the sheet's bytes and copies
// nothing, so it is good only while that storage stays in place.
ShaderPropertyValueRef MakeSheetRef(const ShaderPropertySheet* sheet, int index, ShaderPropertySource source)
{
    const uint32_t word = sheet->GetOffsetWord(index);
    const uint32_t offset = word & PropertyOffsetWord::kOffsetMask;
    ShaderPropertyValueRef ref;
    ref.value = sheet->GetValueBytes() + offset;
    ref.offset = offset;
    ref.arraySize = (word >> PropertyOffsetWord::kArraySizeShift) & PropertyOffsetWord::kArraySizeMask;
    ref.source = source;
    return ref;
}

// Leaves ref untouched on failure and overwrites it completely on success.
bool FindInSheet(const ShaderPropertySheet* sheet, int32_t id, ShaderPropertyType type, ShaderPropertySource source,
                 ShaderPropertyValueRef& ref)
{
    const int index = FindIndexInSheet(sheet, id, type);
    if (index < 0)
        return false;
    ref = MakeSheetRef(sheet, index, source);
    return true;
}

// Searches a, then b, for untagged ids. The compare is unsigned, so -1 becomes 0xFFFFFFFF and goes
// to the later branch with the tagged ids. Tagged ids are answered from the device alone and never
// looked up in the sheets here; textures have their own search for that.
__attribute__((always_inline)) inline ShaderPropertyValueRef FindProperty(const ShaderPropertySheet* a,
                                                                          const ShaderPropertySheet* b, int32_t id,
                                                                          ShaderPropertyType type,
                                                                          const void* fallback)
{
    // Untagged ids, the common case, first.
    if (uint32_t(id) < kBuiltinShaderVectorTag)
    {
        int index = FindIndexInSheet(a, id, type);
        if (index >= 0)
            return MakeSheetRef(a, index, kShaderPropertySourceFirstSheet);
        index = FindIndexInSheet(b, id, type);
        if (index >= 0)
            return MakeSheetRef(b, index, kShaderPropertySourceSecondSheet);
        return MakeDefaultRef(fallback, kShaderPropertySourceNotFound);
    }
    // Id -1 gets the zero block whatever the type, so a matrix lookup yields zeros here and not
    // its identity fallback.
    if (id == -1)
        return MakeDefaultRef(kRenderStateZero, kShaderPropertySourceNoProperty);
    ShaderPropertyValueRef ref;
    if (FindBuiltinValue(id, ref))
        return ref;
    // Reached by a tagged id when there is no device or when its index lies beyond the built-in
    // table.
    return MakeDefaultRef(fallback, kShaderPropertySourceNotFound);
}

// The leading eight bytes shared by sheet texture values and built-in texture entries, so one
// reader serves both. Changing the start of either layout breaks the texture lookups and
// ResolveTextureBinding.
struct TextureHead
{
    uint32_t textureID;
    int32_t dimension;
};

TextureHead ReadTextureHead(const void* entry)
{
    // A null entry reads as texture 0 of dimension 0, which callers treat as holding no texture.
    TextureHead head{0, 0};
    if (entry != nullptr)
        std::memcpy(&head, entry, sizeof(head));
    return head;
}

// The wildcard works only on the wanted side; the stored dimension is compared literally.
bool DimensionFits(int wanted, int dimension) { return wanted == kTexDimAny || wanted == dimension; }

// The default texture value of each dimension, per thread (its id comes from
// the installed default-texture function at every lookup).
const ShaderTextureValue* DefaultTextureValue(int dimension)
{
    // The result points into thread storage: it ends with the thread, and a later call landing in
    // the same slot rewrites it. Dimensions outside 0..kTexDimCubeArray share the kTexDimNone
    // slot, though the value still records the dimension that was asked for.
    thread_local ShaderTextureValue values[kTexDimCubeArray + 1];
    const int slot = dimension >= 0 && dimension <= kTexDimCubeArray ? dimension : kTexDimNone;
    ShaderTextureValue& value = values[slot];
    value = ShaderTextureValue{};
    value.textureID = GetDefaultTextureID(dimension);
    value.dimension = dimension;
    value.expectedDimension = dimension;
    value.defaultNameId = -1;
    value.scaleOffsetIndex = value.texelSizeIndex = value.hdrIndex = -1;
    return &value;
}

// Tries the entry's own texture, then the built-in one its default names. FindInSheet has already
// filled ref by then, so after a false result ref may describe a rejected entry and must not be
// used.
bool FindTextureInSheet(const ShaderPropertySheet* sheet, int32_t id, int dimension, ShaderPropertySource source,
                        ShaderPropertyValueRef& ref)
{
    if (!FindInSheet(sheet, id, kShaderPropTexture, source, ref))
        return false;
    ShaderTextureValue value;
    std::memcpy(&value, ref.value, sizeof(value));
    // Both tests are needed: an entry may be declared without a texture, or hold one of another
    // dimension. A 3D texture does not answer a cube request.
    if (value.textureID.m_ID != 0 && DimensionFits(dimension, value.dimension))
        return true;
    if (const BuiltinTextureValue* builtin = FindBuiltinTexture(value.defaultNameId, dimension))
    {
        ref.value = builtin;
        // The offset becomes the built-in index, since with this source it no longer refers to
        // sheet data.
        ref.offset = uint32_t(value.defaultNameId) & 0x3FFFFFFFu;
        ref.arraySize = 1;
        ref.source = kShaderPropertySourceBuiltin;
        return true;
    }
    return false;
}

// A stored float as an integer field: clamped as a float first (NaN is 0),
// then truncated toward zero.
int32_t ClampToInt(float value, int32_t low, int32_t high)
{
    // NaN fails every comparison below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(value))
        return std::clamp<int32_t>(0, low, high);
    if (value <= float(low))
        return low;
    // float(INT32_MAX) rounds up to 2147483648, one more than an int32_t holds. Testing with >=
    // keeps exactly that value away from the cast, where > would let it through.
    if (value >= float(high))
        return high;
    return int32_t(value);
}

// Used for fields without a narrower range, where the clamp only has to handle NaN and floats
// beyond int32_t.
constexpr int32_t kInt32Low = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32High = std::numeric_limits<int32_t>::max();

// The bounds must lie within 0..255, or the narrowing would wrap after the clamp.
uint8_t ClampToByte(float value, int32_t low, int32_t high) { return uint8_t(ClampToInt(value, low, high)); }
} // namespace

// Copies the first four bytes whatever the value's type, so a vector reads as its first component.
// A null value reads as 0.
float ShaderPropertyValueRef::AsFloat() const
{
    float result = 0.0f;
    if (value != nullptr)
        std::memcpy(&result, value, 4);
    return result;
}

ShaderPropertyValueRef FindShaderPropertyFloat(const ShaderPropertySheet* a, const ShaderPropertySheet* b, int32_t id)
{
    return FindProperty(a, b, id, kShaderPropFloat, kRenderStateZero);
}

ShaderPropertyValueRef FindShaderPropertyVector(const ShaderPropertySheet* a, const ShaderPropertySheet* b, int32_t id)
{
    return FindProperty(a, b, id, kShaderPropVector, kRenderStateZero);
}

// The identity applies to a property that was not found; id -1 still gives zeros.
ShaderPropertyValueRef FindShaderPropertyMatrix(const ShaderPropertySheet* a, const ShaderPropertySheet* b, int32_t id)
{
    return FindProperty(a, b, id, kShaderPropMatrix, kRenderStateIdentity);
}

// The fallback is the address of a zero handle, so a caller can copy four bytes from the result
// without testing the source.
ShaderPropertyValueRef FindShaderPropertyBuffer(const ShaderPropertySheet* a, const ShaderPropertySheet* b, int32_t id)
{
    return FindProperty(a, b, id, kShaderPropBuffer, &kRenderStateNoBuffer);
}

// Null covers several cases alike: another kind of id, no device, an index past the table, an
// empty entry or an unfitting dimension. Callers simply move on to their next choice.
const BuiltinTextureValue* FindBuiltinTexture(int32_t id, int dimension)
{
    if (!FastPropertyName(id).IsBuiltinTexture())
        return nullptr;
    const BuiltinShaderValues* builtins = DeviceBuiltins();
    const int index = int(uint32_t(id) & 0x3FFFFFFFu);
    if (builtins == nullptr || index >= kBuiltinShaderTextureCount)
        return nullptr;
    const BuiltinTextureValue& entry = builtins->textures[index];
    const TextureHead head = ReadTextureHead(&entry);
    if (head.textureID == 0 || !DimensionFits(dimension, head.dimension))
        return nullptr;
    return &entry;
}

// The device is asked before the sheets, so a built-in texture that fits wins over a sheet entry
// of the same name. The sheets are tried only after it fails.
ShaderPropertyValueRef FindShaderPropertyTexture(const ShaderPropertySheet* a, const ShaderPropertySheet* b, int32_t id,
                                                 int dimension)
{
    ShaderPropertyValueRef ref;
    if (const BuiltinTextureValue* builtin = FindBuiltinTexture(id, dimension))
    {
        ref.value = builtin;
        ref.offset = uint32_t(id) & 0x3FFFFFFFu;
        ref.source = kShaderPropertySourceBuiltin;
        return ref;
    }
    // A built-in name the device cannot serve in this dimension (no texture
    // there, or one of another dimension) may still be set on a sheet.
    if (id != -1 &&
        (FindTextureInSheet(a, id, dimension, kShaderPropertySourceFirstSheet, ref) ||
         FindTextureInSheet(b, id, dimension, kShaderPropertySourceSecondSheet, ref)))
        return ref;
    // Id -1 ends here too, so a texture lookup reports "not found" for it where the other lookups
    // report "no property".
    return MakeDefaultRef(DefaultTextureValue(dimension), kShaderPropertySourceNotFound);
}

// Works on a ref from any source because only the shared head is read. A null value gives the
// default texture of dimension 0.
ShaderTextureBinding ResolveTextureBinding(const ShaderPropertyValueRef& entry, int32_t index, int32_t samplerIndex)
{
    ShaderTextureBinding binding;
    binding.index = index;
    binding.samplerIndex = samplerIndex;
    const TextureHead head = ReadTextureHead(entry.value);
    binding.texture = head.textureID != 0 ? TextureID(head.textureID) : GetDefaultTextureID(head.dimension);
    return binding;
}

namespace ShaderLab
{
namespace
{
// Id -1 marks a literal. With any other id the literal is ignored, even when the property is
// missing: a state with literal 4 and an absent property resolves to 0.
float ValueOf(const ShaderStateValue& v, const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    if (v.id == -1)
        return v.value;
    return FindShaderPropertyFloat(material, global, v.id).AsFloat();
}

// Comparisons range over 0..8 and operations over 0..7. A missing property gives 0 for its field,
// not the face's default.
void ResolveStencilFace(const ShaderStencilOpValues& op, const ShaderPropertySheet* material,
                        const ShaderPropertySheet* global, uint8_t& comparison, uint8_t& pass, uint8_t& fail,
                        uint8_t& depthFail)
{
    comparison = ClampToByte(ValueOf(op.comparison, material, global), 0, 8);
    pass = ClampToByte(ValueOf(op.pass, material, global), 0, 7);
    fail = ClampToByte(ValueOf(op.fail, material, global), 0, 7);
    depthFail = ClampToByte(ValueOf(op.depthFail, material, global), 0, 7);
}

// Skips literals and built-in ids, whose values do not come from a sheet. The linear search keeps
// first-seen order without duplicates.
void AppendUntagged(dynamic_array<int32_t>& ids, const ShaderStateValue& value)
{
    if (value.id == -1 || FastPropertyName::IsBuiltinId(value.id))
        return;
    if (std::find(ids.begin(), ids.end(), value.id) == ids.end())
        ids.push_back(value.id);
}
} // namespace

// Without separate blending only target 0 is written, and the others keep whatever the caller had
// in out.
void ShaderState::ResolveBlendState(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                    ShaderBlendDescription& out) const
{
    out.separateBlend = separateBlend;
    const int targets = separateBlend ? kShaderRenderTargetCount : 1;
    for (int t = 0; t < targets; ++t)
    {
        const ShaderStateValue* v = rtBlend[t];
        GfxBlendState& target = out.targets[t];
        target.srcBlend = ClampToByte(ValueOf(v[kBlendSrc], material, global), 0, 10);
        target.dstBlend = ClampToByte(ValueOf(v[kBlendDst], material, global), 0, 10);
        target.srcBlendAlpha = ClampToByte(ValueOf(v[kBlendSrcAlpha], material, global), 0, 10);
        target.dstBlendAlpha = ClampToByte(ValueOf(v[kBlendDstAlpha], material, global), 0, 10);
        target.blendOp = ClampToByte(ValueOf(v[kBlendOp], material, global), 0, 35);
        target.blendOpAlpha = ClampToByte(ValueOf(v[kBlendOpAlpha], material, global), 0, 35);
        target.renderTargetWriteMask = ClampToByte(ValueOf(v[kBlendColorMask], material, global), 0, 15);
    }
    // Any nonzero value switches this on, so 0.5 counts as on, where an integer field would
    // truncate it to 0.
    out.alphaToMask = ValueOf(alphaToMask, material, global) != 0.0f;
    out.targets[0].alphaToMask = out.alphaToMask ? 1 : 0;
}

void ShaderState::ResolveDepthState(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                    GfxDepthState& out) const
{
    out.depthWrite = ValueOf(zWrite, material, global) != 0.0f ? 1 : 0;
    out.depthFunc = ClampToByte(ValueOf(zTest, material, global), 0, 8);
}

// The slope factor passes through unclamped, NaN included. Clip is truncated, so 0.5 turns it off,
// while the same value turns depth write on in ResolveDepthState.
void ShaderState::ResolveRasterState(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                     GfxRasterState& out) const
{
    out.cullMode = ClampToInt(ValueOf(culling, material, global), 0, 2);
    out.depthBias = ClampToInt(ValueOf(offsetUnits, material, global), kInt32Low, kInt32High);
    out.slopeScaledDepthBias = ValueOf(offsetFactor, material, global);
    out.depthClip = ClampToByte(ValueOf(zClip, material, global), 0, 1);
}

void ShaderState::ResolveStencilState(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                      int cullMode, GfxStencilState& out) const
{
    // The masks keep their low eight bits instead of being clamped: -3 becomes 253 and 256 becomes
    // 0.
    out.readMask = uint8_t(ClampToInt(ValueOf(stencilReadMask, material, global), kInt32Low, kInt32High) & 0xFF);
    out.writeMask = uint8_t(ClampToInt(ValueOf(stencilWriteMask, material, global), kInt32Low, kInt32High) & 0xFF);
    const ShaderStencilOpValues* front = &stencilOpFront;
    const ShaderStencilOpValues* back = &stencilOpBack;
    if (!stencilOp.IsDefault())
    {
        // The shared values replace only the back face for cull mode 1, only the front for 2, and
        // both otherwise. The face not replaced keeps its own values.
        if (cullMode == 1)
            back = &stencilOp;
        else if (cullMode == 2)
            front = &stencilOp;
        else
            front = back = &stencilOp;
    }
    // A default face leaves its output fields alone and does not enable the stencil. Nothing here
    // clears stencilEnable, so out must arrive freshly reset.
    if (!front->IsDefault())
    {
        ResolveStencilFace(*front, material, global, out.stencilFuncFront, out.stencilPassOpFront,
                           out.stencilFailOpFront, out.stencilZFailOpFront);
        out.stencilEnable = 1;
    }
    if (!back->IsDefault())
    {
        ResolveStencilFace(*back, material, global, out.stencilFuncBack, out.stencilPassOpBack, out.stencilFailOpBack,
                           out.stencilZFailOpBack);
        out.stencilEnable = 1;
    }
}

void ShaderState::CreateDeviceStates(GfxDevice* device, const ShaderPropertySheet* material,
                                     const ShaderPropertySheet* global, DeviceStateSet& out) const
{
    // The resolvers skip unused blend targets and default stencil faces. Resetting first stops a
    // reused set from carrying over earlier values there.
    out.blend = ShaderBlendDescription();
    out.depth = GfxDepthState();
    out.depth.depthFunc = 2;
    out.raster = GfxRasterState();
    out.stencil = GfxStencilState();
    ResolveBlendState(material, global, out.blend);
    ResolveDepthState(material, global, out.depth);
    ResolveRasterState(material, global, out.raster);
    // Must follow ResolveRasterState, because the stencil faces are chosen by the clamped cull
    // mode.
    ResolveStencilState(material, global, out.raster.cullMode, out.stencil);
    // Without a device the descriptions are still complete, and the state object pointers stay as
    // they were.
    if (device == nullptr)
        return;
    out.blendState = device->CreateBlendState(out.blend.targets[0]);
    out.depthState = device->CreateDepthState(out.depth);
    out.rasterState = device->CreateRasterState(out.raster);
    out.stencilState = device->CreateStencilState(out.stencil);
}

// Finds the set by key or appends one, then resolves it again on every call, so an existing key
// picks up changed sheet values. The reference points into deviceStates and lasts only as long as
// that array's storage.
DeviceStateSet& ShaderState::UpdateStateObjects(uint32_t key, const ShaderPropertySheet* material,
                                                const ShaderPropertySheet* global)
{
    auto it = std::find_if(deviceStates.begin(), deviceStates.end(),
                           [key](const DeviceStateSet& set) { return set.key == key; });
    if (it == deviceStates.end())
    {
        deviceStates.emplace_back();
        it = deviceStates.end() - 1;
        it->key = key;
    }
    CreateDeviceStates(IsGfxDevice() ? GetGfxDevice() : nullptr, material, global, *it);
    return *it;
}

// Rebuilds this state's own list from scratch but only adds to ids, which may already hold ids
// from elsewhere.
void ShaderState::GatherStatePropertyIds(const ShaderPropertySheet* defaultSheet, dynamic_array<int32_t>& ids)
{
    statePropertyIds.clear();
    // Uses the same target count as ResolveBlendState, so properties on targets that are never
    // resolved are not gathered.
    const int targets = separateBlend ? kShaderRenderTargetCount : 1;
    for (int t = 0; t < targets; ++t)
    {
        for (const ShaderStateValue& value : rtBlend[t])
            AppendUntagged(statePropertyIds, value);
    }
    for (const ShaderStateValue* value : {&alphaToMask, &zWrite, &zTest, &culling, &offsetUnits, &offsetFactor,
                                          &zClip, &stencilReadMask, &stencilWriteMask})
        AppendUntagged(statePropertyIds, *value);
    for (const ShaderStencilOpValues* op : {&stencilOp, &stencilOpFront, &stencilOpBack})
    {
        AppendUntagged(statePropertyIds, op->comparison);
        AppendUntagged(statePropertyIds, op->pass);
        AppendUntagged(statePropertyIds, op->fail);
        AppendUntagged(statePropertyIds, op->depthFail);
    }
    // Becomes true when a gathered id is missing from the default sheet or there is no such sheet.
    // With nothing gathered it stays false.
    perCallStates = false;
    for (int32_t id : statePropertyIds)
    {
        if (defaultSheet == nullptr || !defaultSheet->HasProperty(id))
            perCallStates = true;
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
}

bool ShaderState::IsSupported() const
{
    if (unsupported)
        return false;
    ShaderBlendDescription resolved;
    const ShaderBlendDescription* blend = nullptr;
    // Judges the blend values of the first cached set. Before one exists the values are resolved
    // without sheets, so sheet properties count as 0.
    if (!deviceStates.empty())
        blend = &deviceStates[0].blend;
    else
    {
        ResolveBlendState(nullptr, nullptr, resolved);
        blend = &resolved;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (blend->separateBlend && !caps.hasIndependentBlending)
        return false;
    const int targets = blend->separateBlend ? kShaderRenderTargetCount : 1;
    for (int t = 0; t < targets; ++t)
    {
        const int op = blend->targets[t].blendOp;
        const int opA = blend->targets[t].blendOpAlpha;
        // Operations 21 to 35 need the advanced blending capability and must be equal for colour
        // and alpha: 21 with alpha 0 fails on any device.
        const bool opAdvanced = op >= 21 && op <= 35;
        const bool opAAdvanced = opA >= 21 && opA <= 35;
        if ((op == 3 || op == 4 || opA == 3 || opA == 4) && !caps.hasBlendMinMax)
            return false;
        if (op >= 5 && op <= 20 && !caps.hasBlendLogicOps)
            return false;
        if (opAdvanced && (opA != op || !caps.hasBlendAdvanced))
            return false;
        // Catches the opposite mix, such as colour 0 with alpha 21, which the check on the colour
        // operation lets through.
        if (op != opA && opAAdvanced)
            return false;
    }
    return true;
}
} // namespace ShaderLab
