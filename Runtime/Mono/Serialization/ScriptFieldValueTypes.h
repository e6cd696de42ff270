// The value kinds a serialized script field can hold, and how each is named,
// typed and shaped in the named serialized form (the type tree), and how its
// value crosses between the managed field and the transfer.
//
// The 32 rows of the field-type table that every managed field transfer kind
// shares come first, in table order; then the shapes of the values that are
// not rows (object references, nested classes, arrays and lists, fixed
// buffers).
//
// Crossing:
// - Rows 1 to 3, 5 to 23 and 27 to 31 are blittable: the managed value's
//   bytes are the engine value's bytes; transfers read and write the field's
//   memory in place and copy arrays as blocks.
// - Row 4 (string): a managed string reference, converted to and from UTF-8
//   engine text; null is transferred as empty text.
// - Rows 24, 25, 26 and 32 are engine-backed: the managed object's first
//   field points to an engine AnimationCurve, Gradient, RectOffsetValue or
//   GUIStyleValue (ManagedValueConversions.h). Readers fill a temporary and
//   assign it; writers and the type-tree generator work on a temporary.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Gradient.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// ---------------------------------------------------------------------------
// Rows.

enum ScriptFieldRow : uint8_t
{
    kScriptFieldRowNone = 0,
    kScriptFieldRowInt32 = 1,
    kScriptFieldRowBoolean = 2,
    kScriptFieldRowSingle = 3,
    kScriptFieldRowString = 4,
    kScriptFieldRowVector3 = 5,
    kScriptFieldRowVector3Int = 6,
    kScriptFieldRowVector2 = 7,
    kScriptFieldRowVector2Int = 8,
    kScriptFieldRowQuaternion = 9,
    kScriptFieldRowColor = 10,
    kScriptFieldRowBounds = 11,
    kScriptFieldRowBoundsInt = 12,
    kScriptFieldRowByte = 13,
    kScriptFieldRowInt16 = 14,
    kScriptFieldRowInt64 = 15,
    kScriptFieldRowChar = 16,
    kScriptFieldRowVector4 = 17,
    kScriptFieldRowRect = 18,
    kScriptFieldRowRectInt = 19,
    kScriptFieldRowMatrix4x4 = 20,
    kScriptFieldRowColor32 = 21,
    kScriptFieldRowLayerMask = 22,
    kScriptFieldRowPropertyName = 23,
    kScriptFieldRowAnimationCurve = 24,
    kScriptFieldRowGradient = 25,
    kScriptFieldRowRectOffset = 26,
    kScriptFieldRowSByte = 27,
    kScriptFieldRowUInt16 = 28,
    kScriptFieldRowUInt32 = 29,
    kScriptFieldRowUInt64 = 30,
    kScriptFieldRowDouble = 31,
    kScriptFieldRowGUIStyle = 32,
    // Rows without GUIStyle, and with it.
    kScriptFieldEngineRowCount = 31,
    kScriptFieldRowCount = 32,
};

enum ScriptFieldValueCrossing : uint8_t
{
    kScriptFieldBlittable = 0,
    kScriptFieldString = 1,
    kScriptFieldEngineBacked = 2,
};

// One node of the named form: field name, type name, byte size (-1:
// variable), meta flags, version, children. alignAfter marks the node with
// the stream alignment (meta 0x4000 on it, 0x8000 on its parent); an array
// node has isArray set and children "size" and "data".
struct ScriptFieldNode
{
    const char* name;
    const char* typeName;
    int32_t byteSize;
    uint32_t metaFlags;
    int16_t version;
    bool alignAfter;
    bool isArray;
    const ScriptFieldNode* children;
    uint8_t childCount;
};

// Meta bits the catalogue sets.
enum ScriptFieldNodeMeta : uint32_t
{
    kScriptFieldNodeHidden = 0x1,
    // A compact struct: added to the node's flags; its children inherit it.
    kScriptFieldNodeCompact = 0x200000,
    kScriptFieldNodeBitField = 0x400000,
};

struct ScriptFieldRowInfo
{
    ScriptFieldRow row;
    // Managed type: namespace "System" (corlib) or "DorodEngine" (core
    // module; GUIStyle is the immediate-mode GUI module's).
    const char* managedNamespace;
    const char* managedName;
    // Type name and version of the field node.
    const char* typeName;
    int16_t version;
    // Bytes of one managed value (the element size of an array of them; a
    // reference for strings and engine-backed rows).
    uint32_t valueSize;
    // One value is followed by an align in the stream (rows 2, 13, 14, 16,
    // 23, 27, 28).
    bool alignAfterValue;
    // The field node is a compact struct.
    bool compact;
    // Meta flags of the row (0x100 Boolean, 0x2000000 Char).
    uint32_t rowMetaFlags;
    // Fixed buffers of this row exist (rows 1 to 3, 13 to 16, 27 to 31).
    bool hasFixedBuffer;
    ScriptFieldValueCrossing crossing;
    // 1 for the rows whose values can contain object references (GUIStyle).
    uint8_t holdsObjectReferences;
    // The children of the field node in order (none for leaves).
    const ScriptFieldNode* children;
    uint8_t childCount;
    // Byte size of a leaf (-1 for composites, whose size is their children's).
    int32_t leafSize;
};

// The row's catalogue entry; row 0 and rows past 32 give the entry of row 0
// (all zero, names "").
const ScriptFieldRowInfo& GetScriptFieldRowInfo(ScriptFieldRow row);
// The row of a managed class by its namespace and name, or none (GUIStyle:
// the class set with SetGUIStyleScriptingClass).
ScriptFieldRow FindScriptFieldRowOfClass(ScriptingClassPtr klass);
// The managed class of a row from the corlib and core class tables (null
// when the class is not loaded; GUIStyle from GetGUIStyleScriptingClass).
ScriptingClassPtr GetScriptFieldRowClass(ScriptFieldRow row);

// What a kind gives for one row when it fills its table.
struct ScriptFieldRowCallbacks
{
    FieldTransferCommandFunc single = nullptr;
    FieldTransferCommandFunc array = nullptr;
    // Only used for rows with hasFixedBuffer.
    FieldTransferCommandFunc fixedBuffer = nullptr;
};
// Appends the rows in table order to table.rows, each with its class
// (GetScriptFieldRowClass), the kind's callbacks at callbacks[row], the row's
// meta flags and holdsObjectReferences; the GUIStyle row only when a GUIStyle
// class is set. Rows whose class is not loaded are appended with a null
// class (they keep the order and match nothing).
void AddScriptFieldRows(FieldCallbackTable& table, const ScriptFieldRowCallbacks (&callbacks)[kScriptFieldRowCount + 1]);

// ---------------------------------------------------------------------------
// Values that are not rows.

// "PPtr<$" + className + ">" (the literal "PPtr<$>" without a class name),
// composed in a buffer of kObjectReferenceTypeNameSize bytes: a longer class
// name is cut so that the closing ">" always fits. Returns buffer.
constexpr size_t kObjectReferenceTypeNameSize = 128;
const char* FormatObjectReferenceTypeName(const char* className, char (&buffer)[kObjectReferenceTypeNameSize]);
// The children of an object reference: "m_FileID" ("int", 4, meta 0x1) and
// "m_PathID" ("SInt64", 8, meta 0x1).
const ScriptFieldNode* GetObjectReferenceNodeChildren(uint8_t* count);
// Type name of an array or list node of rows and references.
extern const char* const kScriptFieldVectorTypeName; // "vector"
// Type name of the data of an array of nested classes whose element class is
// missing.
extern const char* const kScriptFieldGenericMonoTypeName; // "Generic Mono"
// For arrays and lists of rows: whether the "vector" node is aligned too
// (elements of 1 or 2 bytes: rows 2, 13, 14, 16, 27, 28).
bool ScriptFieldRowAlignsVectorNode(ScriptFieldRow row);

// ---------------------------------------------------------------------------
// Managed layouts of the blittable rows (the engine value's bytes).

struct ScriptVector3Int
{
    int32_t x, y, z;
};
struct ScriptVector2Int
{
    int32_t x, y;
};
struct ScriptBoundsInt
{
    ScriptVector3Int position, size;
};
struct ScriptRectInt
{
    int32_t x, y, width, height;
};
struct ScriptColor32
{
    uint8_t r, g, b, a;
};
struct ScriptLayerMask
{
    uint32_t bits;
};
struct ScriptPropertyName
{
    int32_t id;
};

// ---------------------------------------------------------------------------
// Engine values of the engine-backed rows that the engine has no type of.

// RectOffset: four integers.
struct RectOffsetValue
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
    friend bool operator==(const RectOffsetValue& a, const RectOffsetValue& b)
    {
        return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
    }
};

// One state of a GUIStyle: background texture and text colour.
struct GUIStyleStateValue
{
    // The background texture's InstanceID (0: none).
    int32_t background = 0;
    // Opaque black by default.
    ColorRGBAf textColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
};

// The engine style of the immediate-mode GUI (the order of its members is
// the stream order).
struct GUIStyleValue
{
    core::string name;
    GUIStyleStateValue normal, hover, active, focused, onNormal, onHover, onActive, onFocused;
    RectOffsetValue border, margin, padding, overflow;
    // The font's InstanceID (0: none).
    int32_t font = 0;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    int32_t alignment = 0;
    uint8_t wordWrap = 0;
    uint8_t richText = 1;
    int32_t textClipping = 0;
    int32_t imagePosition = 0;
    Vector2f contentOffset = Vector2f(0.0f, 0.0f);
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    uint8_t stretchWidth = 1;
    uint8_t stretchHeight = 0;

    GUIStyleStateValue* States() { return &normal; }
    const GUIStyleStateValue* States() const { return &normal; }
    static constexpr int kStateCount = 8;
};

// The temporaries' starting values: a curve with no keys, pre- and
// post-infinity 2 and rotation order 4; the engine gradient's default; a
// rect offset of zeros; the style above.
AnimationCurve MakeDefaultScriptFieldCurve();
// The temporary an engine-backed value moves through: the curve above for a
// curve, the value type's default otherwise.
template<class T>
T MakeDefaultScriptFieldValue()
{
    if constexpr (std::is_same_v<T, AnimationCurve>)
        return MakeDefaultScriptFieldCurve();
    else
        return T();
}
