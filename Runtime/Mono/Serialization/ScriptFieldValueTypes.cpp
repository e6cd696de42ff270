#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"

#include <cstdio>
#include <cstring>

const char* const kScriptFieldVectorTypeName = "vector";
const char* const kScriptFieldGenericMonoTypeName = "Generic Mono";

namespace
{
constexpr uint32_t kHidden = kScriptFieldNodeHidden;
constexpr uint32_t kCompact = kScriptFieldNodeCompact;

template<size_t N>
constexpr uint8_t CountOf(const ScriptFieldNode (&)[N])
{
    return static_cast<uint8_t>(N);
}

#define LEAF(name, type, size, meta, align) {name, type, size, meta, 1, align, false, nullptr, 0}
#define NODE(name, type, meta, version, align, children) {name, type, -1, meta, version, align, false, children, CountOf(children)}
#define ARRAY(meta, align, children) {"Array", "Array", -1, meta, 1, align, true, children, CountOf(children)}

// Strings: "Array" (meta 0x1, aligned) of "size" and "data" "char".
const ScriptFieldNode kCharArray[] = {LEAF("size", "int", 4, 0, false), LEAF("data", "char", 1, 0, false)};
const ScriptFieldNode kStringChildren[] = {ARRAY(kHidden, true, kCharArray)};

const ScriptFieldNode kXYZFloat[] = {LEAF("x", "float", 4, 0, false), LEAF("y", "float", 4, 0, false),
                                     LEAF("z", "float", 4, 0, false)};
const ScriptFieldNode kXYZInt[] = {LEAF("x", "int", 4, 0, false), LEAF("y", "int", 4, 0, false),
                                   LEAF("z", "int", 4, 0, false)};
const ScriptFieldNode kXYFloat[] = {LEAF("x", "float", 4, 0, false), LEAF("y", "float", 4, 0, false)};
const ScriptFieldNode kXYInt[] = {LEAF("x", "int", 4, 0, false), LEAF("y", "int", 4, 0, false)};
const ScriptFieldNode kXYZWFloat[] = {LEAF("x", "float", 4, 0, false), LEAF("y", "float", 4, 0, false),
                                      LEAF("z", "float", 4, 0, false), LEAF("w", "float", 4, 0, false)};
const ScriptFieldNode kRGBAFloat[] = {LEAF("r", "float", 4, 0, false), LEAF("g", "float", 4, 0, false),
                                      LEAF("b", "float", 4, 0, false), LEAF("a", "float", 4, 0, false)};
const ScriptFieldNode kBoundsChildren[] = {NODE("m_Center", "Vector3f", kCompact, 1, false, kXYZFloat),
                                           NODE("m_Extent", "Vector3f", kCompact, 1, false, kXYZFloat)};
const ScriptFieldNode kBoundsIntChildren[] = {NODE("m_Position", "int3_storage", kCompact, 1, false, kXYZInt),
                                              NODE("m_Size", "int3_storage", kCompact, 1, false, kXYZInt)};
const ScriptFieldNode kRectFloat[] = {LEAF("x", "float", 4, 0, false), LEAF("y", "float", 4, 0, false),
                                      LEAF("width", "float", 4, 0, false), LEAF("height", "float", 4, 0, false)};
const ScriptFieldNode kRectInt[] = {LEAF("x", "int", 4, 0, false), LEAF("y", "int", 4, 0, false),
                                    LEAF("width", "int", 4, 0, false), LEAF("height", "int", 4, 0, false)};
#define E(r, c) LEAF("e" #r #c, "float", 4, 0, false)
const ScriptFieldNode kMatrixChildren[] = {E(0, 0), E(0, 1), E(0, 2), E(0, 3), E(1, 0), E(1, 1), E(1, 2), E(1, 3),
                                           E(2, 0), E(2, 1), E(2, 2), E(2, 3), E(3, 0), E(3, 1), E(3, 2), E(3, 3)};
#undef E
const ScriptFieldNode kColor32Children[] = {LEAF("rgba", "unsigned int", 4, kHidden, false)};
const ScriptFieldNode kLayerMaskChildren[] = {LEAF("m_Bits", "unsigned int", 4, 0x400001, false)};
const ScriptFieldNode kPropertyNameChildren[] = {LEAF("id", "int", 4, 0, true)};

const ScriptFieldNode kKeyframeChildren[] = {LEAF("time", "float", 4, 0, false), LEAF("value", "float", 4, 0, false),
                                             LEAF("inSlope", "float", 4, 0, false),
                                             LEAF("outSlope", "float", 4, 0, false)};
const ScriptFieldNode kKeyframeArray[] = {LEAF("size", "int", 4, 0, false),
                                          NODE("data", "Keyframe", 0, 2, false, kKeyframeChildren)};
const ScriptFieldNode kCurveVector[] = {ARRAY(0, true, kKeyframeArray)};
const ScriptFieldNode kCurveChildren[] = {NODE("m_Curve", "vector", kHidden, 1, false, kCurveVector),
                                          LEAF("m_PreInfinity", "int", 4, kHidden, false),
                                          LEAF("m_PostInfinity", "int", 4, kHidden, false),
                                          LEAF("m_RotationOrder", "int", 4, kHidden, false)};

#define KEY(i) NODE("key" #i, "ColorRGBA", kHidden | kCompact, 1, false, kRGBAFloat)
#define CTIME(i) LEAF("ctime" #i, "UInt16", 2, kHidden, false)
#define ATIME(i) LEAF("atime" #i, "UInt16", 2, kHidden, false)
const ScriptFieldNode kGradientChildren[] = {
    KEY(0), KEY(1), KEY(2), KEY(3), KEY(4), KEY(5), KEY(6), KEY(7),
    CTIME(0), CTIME(1), CTIME(2), CTIME(3), CTIME(4), CTIME(5), CTIME(6), CTIME(7),
    ATIME(0), ATIME(1), ATIME(2), ATIME(3), ATIME(4), ATIME(5), ATIME(6), ATIME(7),
    LEAF("m_Mode", "int", 4, kHidden, false),
    LEAF("m_NumColorKeys", "UInt8", 1, kHidden, false),
    LEAF("m_NumAlphaKeys", "UInt8", 1, kHidden, true)};
#undef KEY
#undef CTIME
#undef ATIME

const ScriptFieldNode kRectOffsetChildren[] = {LEAF("m_Left", "int", 4, 0, false), LEAF("m_Right", "int", 4, 0, false),
                                               LEAF("m_Top", "int", 4, 0, false),
                                               LEAF("m_Bottom", "int", 4, 0, false)};

const ScriptFieldNode kReferenceChildren[] = {LEAF("m_FileID", "int", 4, kHidden, false),
                                              LEAF("m_PathID", "SInt64", 8, kHidden, false)};
const ScriptFieldNode kStyleStateChildren[] = {NODE("m_Background", "PPtr<Texture2D>", 0, 1, false, kReferenceChildren),
                                               NODE("m_TextColor", "ColorRGBA", kCompact, 1, false, kRGBAFloat)};
#define STATE(name) NODE(name, "GUIStyleState", 0, 1, false, kStyleStateChildren)
#define OFFSET(name) NODE(name, "RectOffset", 0, 1, false, kRectOffsetChildren)
const ScriptFieldNode kStyleChildren[] = {
    NODE("m_Name", "string", 0, 1, true, kStringChildren),
    STATE("m_Normal"), STATE("m_Hover"), STATE("m_Active"), STATE("m_Focused"),
    STATE("m_OnNormal"), STATE("m_OnHover"), STATE("m_OnActive"), STATE("m_OnFocused"),
    OFFSET("m_Border"), OFFSET("m_Margin"), OFFSET("m_Padding"), OFFSET("m_Overflow"),
    NODE("m_Font", "PPtr<Font>", 0, 1, false, kReferenceChildren),
    LEAF("m_FontSize", "int", 4, 0, false),
    LEAF("m_FontStyle", "int", 4, 0, false),
    LEAF("m_Alignment", "int", 4, 0, false),
    LEAF("m_WordWrap", "bool", 1, 0, false),
    LEAF("m_RichText", "bool", 1, 0, true),
    LEAF("m_TextClipping", "int", 4, 0, false),
    LEAF("m_ImagePosition", "int", 4, 0, false),
    NODE("m_ContentOffset", "Vector2f", kCompact, 1, false, kXYFloat),
    LEAF("m_FixedWidth", "float", 4, 0, false),
    LEAF("m_FixedHeight", "float", 4, 0, false),
    LEAF("m_StretchWidth", "bool", 1, 0, false),
    LEAF("m_StretchHeight", "bool", 1, 0, true)};
#undef STATE
#undef OFFSET
#undef LEAF
#undef NODE
#undef ARRAY

constexpr const char* kSystem = "System";
constexpr const char* kEngine = "DorodEngine";
constexpr ScriptFieldValueCrossing kBlit = kScriptFieldBlittable;
constexpr ScriptFieldValueCrossing kEngineBacked = kScriptFieldEngineBacked;

#define COMPOSITE(row, ns, name, type, version, size, compact, crossing, refs, children) \
    {row, ns, name, type, version, size, false, compact, 0, false, crossing, refs, children, CountOf(children), -1}
#define PRIMITIVE(row, name, type, size, align, meta) \
    {row, kSystem, name, type, 1, size, align, false, meta, true, kBlit, 0, nullptr, 0, size}

const ScriptFieldRowInfo kRows[kScriptFieldRowCount + 1] = {
    {kScriptFieldRowNone, "", "", "", 0, 0, false, false, 0, false, kBlit, 0, nullptr, 0, 0},
    PRIMITIVE(kScriptFieldRowInt32, "Int32", "int", 4, false, 0),
    PRIMITIVE(kScriptFieldRowBoolean, "Boolean", "UInt8", 1, true, kFieldMetaBoolean),
    PRIMITIVE(kScriptFieldRowSingle, "Single", "float", 4, false, 0),
    {kScriptFieldRowString, kSystem, "String", "string", 1, sizeof(void*), true, false, 0, false, kScriptFieldString, 0,
     kStringChildren, CountOf(kStringChildren), -1},
    COMPOSITE(kScriptFieldRowVector3, kEngine, "Vector3", "Vector3f", 1, 12, true, kBlit, 0, kXYZFloat),
    COMPOSITE(kScriptFieldRowVector3Int, kEngine, "Vector3Int", "int3_storage", 1, 12, true, kBlit, 0, kXYZInt),
    COMPOSITE(kScriptFieldRowVector2, kEngine, "Vector2", "Vector2f", 1, 8, true, kBlit, 0, kXYFloat),
    COMPOSITE(kScriptFieldRowVector2Int, kEngine, "Vector2Int", "int2_storage", 1, 8, true, kBlit, 0, kXYInt),
    COMPOSITE(kScriptFieldRowQuaternion, kEngine, "Quaternion", "Quaternionf", 1, 16, true, kBlit, 0, kXYZWFloat),
    COMPOSITE(kScriptFieldRowColor, kEngine, "Color", "ColorRGBA", 1, 16, true, kBlit, 0, kRGBAFloat),
    COMPOSITE(kScriptFieldRowBounds, kEngine, "Bounds", "AABB", 1, 24, false, kBlit, 0, kBoundsChildren),
    COMPOSITE(kScriptFieldRowBoundsInt, kEngine, "BoundsInt", "BoundsInt", 1, 24, false, kBlit, 0, kBoundsIntChildren),
    PRIMITIVE(kScriptFieldRowByte, "Byte", "UInt8", 1, true, 0),
    PRIMITIVE(kScriptFieldRowInt16, "Int16", "SInt16", 2, true, 0),
    PRIMITIVE(kScriptFieldRowInt64, "Int64", "SInt64", 8, false, 0),
    PRIMITIVE(kScriptFieldRowChar, "Char", "UInt16", 2, true, kFieldMetaChar),
    COMPOSITE(kScriptFieldRowVector4, kEngine, "Vector4", "Vector4f", 1, 16, true, kBlit, 0, kXYZWFloat),
    COMPOSITE(kScriptFieldRowRect, kEngine, "Rect", "Rectf", 2, 16, false, kBlit, 0, kRectFloat),
    COMPOSITE(kScriptFieldRowRectInt, kEngine, "RectInt", "RectInt", 1, 16, false, kBlit, 0, kRectInt),
    COMPOSITE(kScriptFieldRowMatrix4x4, kEngine, "Matrix4x4", "Matrix4x4f", 1, 64, false, kBlit, 0, kMatrixChildren),
    COMPOSITE(kScriptFieldRowColor32, kEngine, "Color32", "ColorRGBA", 2, 4, false, kBlit, 0, kColor32Children),
    COMPOSITE(kScriptFieldRowLayerMask, kEngine, "LayerMask", "BitField", 2, 4, false, kBlit, 0, kLayerMaskChildren),
    {kScriptFieldRowPropertyName, kEngine, "PropertyName", "string", 1, 4, true, false, 0, false, kBlit, 0,
     kPropertyNameChildren, CountOf(kPropertyNameChildren), -1},
    COMPOSITE(kScriptFieldRowAnimationCurve, kEngine, "AnimationCurve", "AnimationCurve", 2, sizeof(void*), false,
              kEngineBacked, 0, kCurveChildren),
    COMPOSITE(kScriptFieldRowGradient, kEngine, "Gradient", "Gradient", 2, sizeof(void*), false, kEngineBacked, 0,
              kGradientChildren),
    COMPOSITE(kScriptFieldRowRectOffset, kEngine, "RectOffset", "RectOffset", 1, sizeof(void*), false, kEngineBacked, 0,
              kRectOffsetChildren),
    PRIMITIVE(kScriptFieldRowSByte, "SByte", "SInt8", 1, true, 0),
    PRIMITIVE(kScriptFieldRowUInt16, "UInt16", "UInt16", 2, true, 0),
    PRIMITIVE(kScriptFieldRowUInt32, "UInt32", "unsigned int", 4, false, 0),
    PRIMITIVE(kScriptFieldRowUInt64, "UInt64", "UInt64", 8, false, 0),
    PRIMITIVE(kScriptFieldRowDouble, "Double", "double", 8, false, 0),
    COMPOSITE(kScriptFieldRowGUIStyle, kEngine, "GUIStyle", "GUIStyle", 1, sizeof(void*), false, kEngineBacked, 1,
              kStyleChildren),
};
#undef COMPOSITE
#undef PRIMITIVE

ScriptingClassPtr CorlibRowClass(ScriptFieldRow row)
{
    const CorlibScriptingClasses& c = GetCorlibScriptingClasses();
    ScriptingClassPtr fromTable = nullptr;
    ScriptingClassPtr fallback = nullptr;
    switch (row)
    {
    case kScriptFieldRowInt32: fromTable = c.int32; fallback = vo::corlib::Int32(); break;
    case kScriptFieldRowBoolean: fromTable = c.boolean; fallback = vo::corlib::Boolean(); break;
    case kScriptFieldRowSingle: fromTable = c.single; fallback = vo::corlib::Single(); break;
    case kScriptFieldRowString: fromTable = c.string; fallback = vo::corlib::String(); break;
    case kScriptFieldRowByte: fromTable = c.byte; fallback = vo::corlib::Byte(); break;
    case kScriptFieldRowInt16: fromTable = c.int16; fallback = vo::corlib::Int16(); break;
    case kScriptFieldRowInt64: fromTable = c.int64; fallback = vo::corlib::Int64(); break;
    case kScriptFieldRowChar: fromTable = c.char_; fallback = vo::corlib::Char(); break;
    case kScriptFieldRowSByte: fromTable = c.sByte; fallback = vo::corlib::SByte(); break;
    case kScriptFieldRowUInt16: fromTable = c.uInt16; fallback = vo::corlib::UInt16(); break;
    case kScriptFieldRowUInt32: fromTable = c.uInt32; fallback = vo::corlib::UInt32(); break;
    case kScriptFieldRowUInt64: fromTable = c.uInt64; fallback = vo::corlib::UInt64(); break;
    case kScriptFieldRowDouble: fromTable = c.double_; fallback = vo::corlib::Double(); break;
    default: break;
    }
    // Before the mono manager fills its table, the class library's own
    // classes are the same ones.
    return fromTable != nullptr ? fromTable : fallback;
}

ScriptingClassPtr CoreRowClass(ScriptFieldRow row)
{
    const CoreScriptingClasses& c = GetCoreScriptingClasses();
    switch (row)
    {
    case kScriptFieldRowVector3: return c.vector3;
    case kScriptFieldRowVector3Int: return c.vector3Int;
    case kScriptFieldRowVector2: return c.vector2;
    case kScriptFieldRowVector2Int: return c.vector2Int;
    case kScriptFieldRowQuaternion: return c.quaternion;
    case kScriptFieldRowColor: return c.color;
    case kScriptFieldRowBounds: return c.bounds;
    case kScriptFieldRowBoundsInt: return c.boundsInt;
    case kScriptFieldRowVector4: return c.vector4;
    case kScriptFieldRowRect: return c.rect;
    case kScriptFieldRowRectInt: return c.rectInt;
    case kScriptFieldRowMatrix4x4: return c.matrix4x4;
    case kScriptFieldRowColor32: return c.color32;
    case kScriptFieldRowLayerMask: return c.layerMask;
    case kScriptFieldRowPropertyName: return c.propertyName;
    case kScriptFieldRowAnimationCurve: return c.animationCurve;
    case kScriptFieldRowGradient: return c.gradient;
    case kScriptFieldRowRectOffset: return c.rectOffset;
    default: return nullptr;
    }
}
} // namespace

const ScriptFieldRowInfo& GetScriptFieldRowInfo(ScriptFieldRow row)
{
    return row <= kScriptFieldRowCount ? kRows[row] : kRows[0];
}

ScriptingClassPtr GetScriptFieldRowClass(ScriptFieldRow row)
{
    if (row == kScriptFieldRowNone || row > kScriptFieldRowCount)
        return nullptr;
    if (row == kScriptFieldRowGUIStyle)
        return GetGUIStyleScriptingClass();
    if (kRows[row].managedNamespace == kSystem)
        return CorlibRowClass(row);
    return CoreRowClass(row);
}

ScriptFieldRow FindScriptFieldRowOfClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return kScriptFieldRowNone;
    for (uint8_t row = 1; row <= kScriptFieldRowCount; ++row)
        if (GetScriptFieldRowClass(static_cast<ScriptFieldRow>(row)) == klass)
            return static_cast<ScriptFieldRow>(row);
    return kScriptFieldRowNone;
}

void AddScriptFieldRows(FieldCallbackTable& table, const ScriptFieldRowCallbacks (&callbacks)[kScriptFieldRowCount + 1])
{
    for (uint8_t index = 1; index <= kScriptFieldRowCount; ++index)
    {
        const ScriptFieldRow row = static_cast<ScriptFieldRow>(index);
        ScriptingClassPtr klass = GetScriptFieldRowClass(row);
        if (row == kScriptFieldRowGUIStyle && klass == nullptr)
            break;
        const ScriptFieldRowInfo& info = kRows[index];
        const ScriptFieldRowCallbacks& c = callbacks[index];
        table.AddRow(klass, c.single, c.array, info.hasFixedBuffer ? c.fixedBuffer : nullptr, info.rowMetaFlags,
                     info.holdsObjectReferences);
    }
}

const char* FormatObjectReferenceTypeName(const char* className, char (&buffer)[kObjectReferenceTypeNameSize])
{
    if (className == nullptr || className[0] == '\0')
    {
        std::snprintf(buffer, sizeof(buffer), "PPtr<$>");
        return buffer;
    }
    // "PPtr<$" and ">" always fit: a longer name is cut.
    const int room = static_cast<int>(sizeof(buffer)) - 6 - 1 - 1;
    std::snprintf(buffer, sizeof(buffer), "PPtr<$%.*s>", room, className);
    return buffer;
}

const ScriptFieldNode* GetObjectReferenceNodeChildren(uint8_t* count)
{
    if (count != nullptr)
        *count = CountOf(kReferenceChildren);
    return kReferenceChildren;
}

bool ScriptFieldRowAlignsVectorNode(ScriptFieldRow row)
{
    switch (row)
    {
    case kScriptFieldRowBoolean:
    case kScriptFieldRowByte:
    case kScriptFieldRowInt16:
    case kScriptFieldRowChar:
    case kScriptFieldRowSByte:
    case kScriptFieldRowUInt16:
        return true;
    default:
        return false;
    }
}

AnimationCurve MakeDefaultScriptFieldCurve()
{
    return AnimationCurve(kMemTempAlloc);
}
