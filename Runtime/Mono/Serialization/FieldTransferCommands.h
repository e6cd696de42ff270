// Command lists of the managed field transfer.
//
// Every transfer that the engine runs over a script instance (streamed read
// and write, byte-swapped read, tolerant read, type-tree generation,
// reference remapping, JSON) visits the serializable fields of the script's
// managed class in one fixed order. The class's fields are turned into a flat
// list of commands once per class and transfer kind; each command holds the
// callback of its field's type, taken from the kind's callback table, and the
// facts about the field that the callback needs. Nested serializable classes
// and element classes of arrays are flattened into the owner's list: the
// owning command is followed by its childCount commands.
//
// A class's list reads:
//   [before-serialize] · inherited fields · own fields · [after-deserialize]
//
// How a list is run, and how callbacks reach fields, arrays and references,
// is FieldTransferAccess.h.
//
// Threads: lists are built and run on the main thread and on the loading
// thread. The kind registry and the set of list builders are written during
// start-up and module registration only and read without a lock afterwards.
// A script class's command cache is published once with a compare-and-swap
// and never changed, so running a cached list needs no lock.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>

struct CoreScriptingClasses;
struct MonoScriptCache;
struct FieldTransferCommand;
struct FieldTransferState;

// ---------------------------------------------------------------------------
// Transfer kinds.

enum FieldTransferKindByte : uint8_t
{
    kFieldTransferStreamedRead = 1,
    kFieldTransferByteSwappedRead = 2,
    kFieldTransferWrite = 3,
    // 4 is never used.
    kFieldTransferTolerantRead = 5,
    kFieldTransferTypeTree = 6,
    kFieldTransferRemap = 7,
    kFieldTransferJSONWrite = 8,
    kFieldTransferJSONRead = 9,
};

// The key of one transfer kind: the kind byte and the option byte.
struct FieldTransferKind
{
    uint8_t kind = 0;
    // 1: the list holds only commands that can reach object references
    // (used with kind 7 only).
    uint8_t referencesOnly = 0;

    // The two bytes read as a little-endian u16 ((7, 1) is 263).
    uint16_t AsKey() const { return static_cast<uint16_t>(kind | (referencesOnly << 8)); }
    friend bool operator==(FieldTransferKind a, FieldTransferKind b)
    {
        return a.kind == b.kind && a.referencesOnly == b.referencesOnly;
    }
    friend bool operator!=(FieldTransferKind a, FieldTransferKind b) { return !(a == b); }
};

constexpr FieldTransferKind kStreamedReadTransferKind{kFieldTransferStreamedRead, 0};
constexpr FieldTransferKind kByteSwappedReadTransferKind{kFieldTransferByteSwappedRead, 0};
constexpr FieldTransferKind kWriteTransferKind{kFieldTransferWrite, 0};
constexpr FieldTransferKind kTolerantReadTransferKind{kFieldTransferTolerantRead, 0};
constexpr FieldTransferKind kTypeTreeTransferKind{kFieldTransferTypeTree, 0};
constexpr FieldTransferKind kRemapTransferKind{kFieldTransferRemap, 1};
constexpr FieldTransferKind kJSONWriteTransferKind{kFieldTransferJSONWrite, 0};
constexpr FieldTransferKind kJSONReadTransferKind{kFieldTransferJSONRead, 0};

// ---------------------------------------------------------------------------
// Meta flags a command carries (the row's, ORed with the fixed-buffer bit).

enum FieldTransferMetaFlags : uint32_t
{
    kFieldMetaBoolean = 0x100,
    kFieldMetaChar = 0x2000000,
    kFieldMetaFixedBuffer = 0x8000000,
};

// The runtime's type codes and attribute bits that the builder tests.
enum FieldTransferTypeCode : uint32_t
{
    kFieldTypeCodeI8 = 10,
    kFieldTypeCodeU8 = 11,
    kFieldTypeCodeValueType = 17,
    kFieldTypeCodeClass = 18,
    kFieldTypeCodeGenericInstance = 21,
    kFieldTypeCodeSZArray = 29,
};
enum FieldTransferFieldAttributes : uint32_t
{
    kFieldAttributeAccessMask = 0x7,
    kFieldAttributePublic = 6,
    kFieldAttributeStatic = 0x10,
    kFieldAttributeInitOnly = 0x20,
    kFieldAttributeNotSerialized = 0x80,
};
constexpr uint32_t kFieldTransferTypeSerializable = 0x2000;

// Nested classes deeper than this are refused (the warning prints one less).
constexpr uint32_t kFieldTransferMaxDepth = 8;

// ---------------------------------------------------------------------------
// Callback tables.

// What runs one command: called with the command that holds it and the state
// of the running transfer.
typedef void (*FieldTransferCommandFunc)(const FieldTransferCommand& command, FieldTransferState& state);

// One row of a kind's table: the callbacks of one field type.
struct FieldTypeRow
{
    // The managed type of the values (System.Int32, DorodEngine.Vector3...).
    ScriptingClassPtr klass = nullptr;
    // One value stored in a field.
    FieldTransferCommandFunc single = nullptr;
    // An array or list of such values (through the state's arrayAccessor).
    FieldTransferCommandFunc array = nullptr;
    // A fixed-size buffer of such values (primitive rows only), or null.
    FieldTransferCommandFunc fixedBuffer = nullptr;
    // Given to the transfer for fields of this row.
    uint32_t metaFlags = 0;
    // 1 when the values can contain object references.
    uint8_t holdsObjectReferences = 0;
};

// The table of one kind, owned by the kind registry for the life of the
// process (until the registry's cleanup).
struct FieldCallbackTable
{
    // Searched in order: every engine kind fills the same 31 rows in the same
    // order, and a 32nd (GUIStyle) when the immediate-mode GUI module is
    // registered (ScriptFieldValueTypes.h lists them).
    dynamic_array<FieldTypeRow> rows;
    // The callback-receiver commands.
    FieldTransferCommandFunc callMethod = nullptr;
    // Commands of array and list fields.
    FieldTransferCommandFunc arrayOrList = nullptr;
    // No class: single = nestedClass, array = classArray.
    FieldTypeRow classRow;
    // DorodEngine.Object: single = objectReference, array =
    // objectReferenceArray, holdsObjectReferences 1.
    FieldTypeRow objectRow;

    FieldCallbackTable();
    // Empties the rows and zeroes the callbacks.
    void Clear();
    // Appends a row (the builders' shorthand).
    void AddRow(ScriptingClassPtr klass, FieldTransferCommandFunc single, FieldTransferCommandFunc array,
                FieldTransferCommandFunc fixedBuffer = nullptr, uint32_t metaFlags = 0,
                uint8_t holdsObjectReferences = 0);
};

// ---------------------------------------------------------------------------
// Commands and lists.

struct FieldTransferCommand
{
    FieldTransferCommandFunc func = nullptr;
    // The managed field (null for callback-receiver commands).
    ScriptingFieldPtr field = nullptr;
    // The field's name (kinds that name nodes or JSON members use it).
    const char* fieldName = nullptr;
    // Name of the field's class.
    const char* fieldTypeName = nullptr;
    // Class of the field's type.
    ScriptingClassPtr fieldClass = nullptr;
    // Type code of the field's type.
    uint32_t fieldTypeCode = 0;
    // The field's offset in its owner as if the owner were an object (the
    // 16-byte object header counted, also for fields of value types).
    int32_t offset = 0;
    // The row's metaFlags, ORed with kFieldMetaFixedBuffer for fixed buffers.
    uint32_t metaFlags = 0;
    // Class of the values the callback creates: the field's class, the
    // element class for arrays and lists, the generated buffer struct for
    // fixed buffers.
    ScriptingClassPtr valueClass = nullptr;
    uint32_t valueTypeCode = 0;
    // Name of the element class (arrays and lists of serializable classes).
    const char* elementClassName = nullptr;
    // Arrays and lists: the element row's array callback, or the table's
    // classArray.
    FieldTransferCommandFunc elementFunc = nullptr;
    // Nested classes and arrays of serializable classes: how many of the
    // commands that follow belong to this one.
    uint32_t childCount = 0;
    // fieldClass is a value type.
    uint8_t isValueType = 0;
    // Callback-receiver commands: the class's implementation of the
    // interface method.
    ScriptingMethodPtr method = nullptr;
    uint8_t beforeSerialize = 0;
    uint8_t afterDeserialize = 0;
};

struct FieldTransferCommandList
{
    dynamic_array<FieldTransferCommand> commands;
    // While the list is being built: the depth warning was logged.
    uint8_t depthLimitReported = 0;

    FieldTransferCommandList();
    size_t size() const { return commands.size(); }
    bool empty() const { return commands.empty(); }
    const FieldTransferCommand* begin() const { return commands.data(); }
    const FieldTransferCommand* end() const { return commands.data() + commands.size(); }
    const FieldTransferCommand& operator[](size_t i) const { return commands[i]; }
};

// All lists of one script class. Owned by the class's MonoScriptCache, which
// holds a pointer to it (null until first use) and destroys it with itself.
struct FieldTransferCommandCache
{
    static constexpr uint32_t kSlotCount = 9;
    struct Slot
    {
        FieldTransferKind key;
        FieldTransferCommandList list;
    };
    // Slots in use, filled from the first.
    uint32_t count = 0;
    Slot slots[kSlotCount];

    // The list of key, or null.
    const FieldTransferCommandList* Find(FieldTransferKind key) const;
    // Takes list into the next free slot under key; false when every slot is
    // taken (the list is then dropped).
    bool Add(FieldTransferKind key, FieldTransferCommandList&& list);
};

// The context of one class walk.
struct FieldTransferBuildContext
{
    // The class whose declared fields are visited.
    ScriptingClassPtr klass = nullptr;
    const CoreScriptingClasses* coreClasses = nullptr;
    // 0 for the script class, +1 for each nested class level.
    uint32_t depth = 0;
    FieldTransferKind kind;
    const FieldCallbackTable* table = nullptr;
};

// The facts about one field while its commands are made.
struct FieldTransferFieldInfo
{
    ScriptingFieldPtr field = nullptr;
    ScriptingClassPtr fieldClass = nullptr;
    ScriptingTypePtr fieldType = nullptr;
    uint32_t typeCode = 0;
    uint32_t attributes = 0;
    const char* name = nullptr;
    FieldTransferKind kind;
    uint32_t metaFlags = 0;
    uint32_t depth = 0;
    const CoreScriptingClasses* coreClasses = nullptr;
    // The info of the field that holds this field's owner, or null (fields
    // of the script class, and fields reached through a base-class walk).
    const FieldTransferFieldInfo* parent = nullptr;
    // Arrays and lists.
    ScriptingClassPtr elementClass = nullptr;
    uint32_t elementTypeCode = 0;
};

// ---------------------------------------------------------------------------
// Kind registry.

// Stores table under kind (a later registration of the same kind replaces
// the entry; the registry does not own it). Start-up only.
void RegisterFieldCallbackTable(uint8_t kind, FieldCallbackTable* table);
// The table registered for key.kind, or null.
FieldCallbackTable* GetFieldCallbackTable(FieldTransferKind key);

// Fills one kind's table (each kind's own source defines its builder).
typedef void (*FieldCallbackTableBuilder)(FieldCallbackTable& table);
// For kinds 1, 2, 3, 6, 7, 5 in this order: a table owned by the registry,
// cleared, filled by the kind's builder (EngineFieldTransferKinds.h) and
// registered; then raises GetFieldCallbackTablesRegisteredCallbacks, on which
// other modules (JSON) register their kinds. Kinds without a builder in this
// build stay unregistered. The mono manager calls it while it sets itself up,
// once the class tables are ready. Main thread.
void RegisterEngineFieldCallbackTables();
// Allocates a table owned by the registry, fills it with builder and
// registers it under kind; returns it. For modules' kinds and tests.
FieldCallbackTable* RegisterFieldCallbackTableWithBuilder(uint8_t kind, FieldCallbackTableBuilder builder);

// Raised by RegisterEngineFieldCallbackTables after the engine kinds.
typedef void (*FieldCallbackTablesRegisteredCallback)();
void AddFieldCallbackTablesRegisteredCallback(FieldCallbackTablesRegisteredCallback callback);
void RemoveFieldCallbackTablesRegisteredCallback(FieldCallbackTablesRegisteredCallback callback);

// A function that every new command cache calls after the engine lists, with
// (script class, cache, reported byte); it may add lists to free slots.
typedef void (*FieldTransferListBuilder)(ScriptingClassPtr klass, FieldTransferCommandCache& cache,
                                         uint8_t& depthLimitReported);
void RegisterFieldTransferListBuilder(FieldTransferListBuilder builder);
void UnregisterFieldTransferListBuilder(FieldTransferListBuilder builder);

// Frees every registered table, list builder and callback (the runtime's
// cleanup; tests).
void CleanupFieldTransferRegistry();

// ---------------------------------------------------------------------------
// Lists.

// The cached list of key for the script cache, or null: null without a
// script cache or when no slot has the key (key 2 is never cached). Creates
// and publishes the class's cache on first use (any key). reported: the
// depth warning of this class was logged already (suppresses it); may be
// null.
const FieldTransferCommandList* GetCachedFieldTransferCommands(MonoScriptCache* scriptCache, FieldTransferKind key,
                                                               uint8_t* reported = nullptr);

// Appends the commands of context.klass to list. Callers build a temporary
// list with it when the cache has none: context {script class, core classes,
// depth 0, key, GetFieldCallbackTable(key)}, isBaseCall false, no parent.
// A context without table or class appends nothing.
void BuildFieldTransferCommands(const FieldTransferBuildContext& context, FieldTransferCommandList& list,
                                bool isBaseCall, const FieldTransferFieldInfo* parent);
// The same for the script class of a transfer with the registered table of
// key (what an entry point does when there is no cached list).
void BuildFieldTransferCommandsForClass(ScriptingClassPtr klass, FieldTransferKind key,
                                        FieldTransferCommandList& list);

// The cache of klass built now (the five engine lists, then the registered
// list builders); the caller owns it. reported as above.
FieldTransferCommandCache* CreateFieldTransferCommandCache(ScriptingClassPtr klass, uint8_t& reported);
void DestroyFieldTransferCommandCache(FieldTransferCommandCache* cache);

// Fills info from a runtime field of declaringClass (field, type, type code,
// class, attributes, name; kind, depth and core classes from context; meta
// flags 0; parent) and answers IsFieldSerializable for it.
bool FillFieldTransferFieldInfo(FieldTransferFieldInfo& info, const FieldTransferFieldInfo* parent,
                                ScriptingFieldPtr field, ScriptingClassPtr declaringClass,
                                const FieldTransferBuildContext& context, FieldTransferCommandList& list);
// Whether the field is serialized (logs the depth warning once per list).
bool IsFieldSerializable(FieldTransferCommandList& list, ScriptingClassPtr declaringClass, uint32_t depth,
                         FieldTransferFieldInfo& info, const CoreScriptingClasses& coreClasses);
// The row of a class (enums by their underlying type), else the table's
// objectRow for engine-object classes, else null. Logs the unsupported enum
// error for 64-bit enums.
const FieldTypeRow* FindFieldTypeRow(const FieldCallbackTable& table, ScriptingClassPtr klass,
                                     ScriptingFieldPtr field, const CoreScriptingClasses& coreClasses);
// A class that may be serialized as a nested class: [Serializable], neither
// abstract nor an interface, not of the class library, and of one of the
// mono manager's loaded assemblies (or, without a mono manager, of a
// registered compiled assembly).
bool IsSerializableNestedClass(ScriptingClassPtr klass);
// "namespace::Class.field" or "Class.field" of the field's declaring class.
core::string GetFieldFullNameForLog(const FieldTransferFieldInfo& info);

// The warning and error texts.
extern const char* const kFieldTransferDepthLimitWarning;
extern const char* const kFieldTransferUnsupportedEnumError;
