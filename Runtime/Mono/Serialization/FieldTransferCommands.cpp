/*
 * Flattens the serializable fields of a managed class into lists of commands, one list per
 * transfer kind, and holds the registry of callback tables from which the commands take their
 * functions. GetCachedFieldTransferCommands builds the lists of a script class on first request
 * and publishes them atomically on its script cache. A build visits base classes first, filters
 * fields, picks a callback for each from the kind's table and puts the commands of a nested class
 * right behind the command that owns them. Tables and list builders have to be registered before a
 * class's cache is made, because a published cache is not rebuilt here. The registry has no lock
 * of its own.
 */
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/EngineFieldTransferKinds.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/StringFormat.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

// Takes the limit, the full name of the refused field and the hierarchy text, in that order;
// ReportDepthLimit supplies them.
const char* const kFieldTransferDepthLimitWarning =
    "Serialization depth limit %i exceeded at '%s'. There may be an object composition cycle in one or more of "
    "your serialized classes.\n\nSerialization hierarchy:\n%s";
const char* const kFieldTransferUnsupportedEnumError = "Unsupported enum type '%s' used for field '%s' in class '%s'";

namespace
{
const char kSourceName[] = "Runtime/Mono/Serialization/FieldTransferCommands";
// Memory from NewUnderLabel must be freed under this same label, which is why DeleteUnderLabel
// uses it too.
const MemLabel kLabel = kMemScriptManager;

// The registry: written at start-up and module registration only.
struct FieldTransferRegistry
{
    // Indexed by kind byte; the registry does not own these entries.
    dynamic_array<FieldCallbackTable*> tables{kLabel};
    // The tables the registry made itself, by kind byte (freed at cleanup).
    dynamic_array<FieldCallbackTable*> ownedTables{kLabel};
    // Run in registration order for each new cache, after the built-in kinds have taken their
    // slots.
    dynamic_array<FieldTransferListBuilder> listBuilders{kLabel};
    // Run at the end of RegisterEngineFieldCallbackTables, once its tables are in place.
    dynamic_array<FieldCallbackTablesRegisteredCallback> registeredCallbacks{kLabel};
};

// A function-local static is constructed on the first call, so a registration made during static
// initialisation finds a working registry whatever the order of the source files.
FieldTransferRegistry& Registry()
{
    static FieldTransferRegistry s_Registry;
    return s_Registry;
}

// The registry is made on first use (start-up or the first registration) and
// emptied by the runtime's cleanup.
void CleanupRegistryAtShutdown(void*)
{
    CleanupFieldTransferRegistry();
}
RegisterRuntimeInitializeAndCleanup s_FieldTransferRegistryCleanup(nullptr, &CleanupRegistryAtShutdown, 0);

// Gives null when the allocation fails, so callers have to check. Alignment is raised to at least
// 16 bytes. The object must go through DeleteUnderLabel, not delete, as it is built by placement
// new in labelled memory.
template<class T>
T* NewUnderLabel()
{
    void* memory = MemoryAllocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T), kLabel, 0, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) T() : nullptr;
}
// Calls the destructor by hand because the object was made with placement new; null is accepted.
template<class T>
void DeleteUnderLabel(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    MemoryFree(object, kLabel);
}

void LogFieldTransfer(const core::string& message, int32_t mode, int32_t instanceID)
{
    LogStringToConsole(message.c_str(), 0, kSourceName, 0, mode, instanceID, 0, nullptr);
}

// Generic instances have a type code of their own and give false here, so AddFieldTransferCommands
// needs a separate branch for exposed references.
bool IsClassLikeCode(uint32_t code)
{
    return code == kFieldTypeCodeValueType || code == kFieldTypeCodeClass;
}

// Serves array and list elements, which have no field type to read the code from. A null class
// gives 0.
uint32_t TypeCodeOfClass(ScriptingClassPtr klass)
{
    return klass != nullptr ? static_cast<uint32_t>(ScriptingTypeGetKind(ScriptingClassGetType(klass))) : 0;
}

// The fields of the command that come from the field.
void FillFieldTransferCommand(FieldTransferCommand& command, const FieldTransferFieldInfo& info)
{
    command.field = info.field;
    command.fieldName = info.name;
    command.fieldTypeName = info.fieldClass != nullptr ? ScriptingClassGetName(info.fieldClass) : "";
    command.fieldClass = info.fieldClass;
    command.fieldTypeCode = info.typeCode;
    // Kept with the 16-byte object header counted in. For offset 24, GetFieldAddress yields
    // instance + 24 in an object, but for a struct embedded at 32 it yields instance + 32 + 24 -
    // 16 = instance + 40.
    command.offset = ScriptingFieldGetOffset(info.field);
    command.isValueType = info.fieldClass != nullptr && ScriptingClassIsValueType(info.fieldClass) ? 1 : 0;
}

// The InstanceID of the loaded script whose class declares the field, for the
// depth warning; 0 off the main thread or without one.
int32_t ScriptInstanceIDForWarning(ScriptingClassPtr declaringClass)
{
    if (!Thread::CurrentThreadIsMainThread())
        return 0;
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr || declaringClass == nullptr)
        return 0;
    MonoScript* script = MonoScript::FindScriptByClass(manager->m_Scripts, declaringClass);
    return script != nullptr ? script->GetInstanceID() : 0;
}

// Follows the parent links from the refused field outwards and counts down from its depth, so a
// field at depth 2 prints lines numbered 2, 1 and 0, innermost first.
void ReportDepthLimit(const FieldTransferFieldInfo& info)
{
    core::string hierarchy;
    int number = static_cast<int>(info.depth);
    for (const FieldTransferFieldInfo* link = &info; link != nullptr; link = link->parent, --number)
        hierarchy += Format("%i: %s\n", number, GetFieldFullNameForLog(*link).c_str());
    // The number shown is the maximum minus one: IsFieldSerializable refuses classes, arrays and
    // lists from the maximum on, so this is the deepest level that still accepts them.
    core::string message = Format(kFieldTransferDepthLimitWarning, static_cast<int>(kFieldTransferMaxDepth) - 1,
                                  GetFieldFullNameForLog(info).c_str(), hierarchy.c_str());
    LogFieldTransfer(message, kLogModeWarning,
                     ScriptInstanceIDForWarning(info.field != nullptr ? ScriptingFieldGetParent(info.field) : nullptr));
}

// The owner must already be the last command in the list: TakeChildCommands takes the childCount
// commands that directly follow it.
void AppendCommands(FieldTransferCommandList& list, const FieldTransferCommandList& from)
{
    for (const FieldTransferCommand& command : from.commands)
        list.commands.push_back(command);
}

// The before- or after-command of a class that implements the callback
// interface, resolved to the method a virtual call on an instance reaches.
void AddSerializationCallbackCommand(const FieldTransferBuildContext& context, FieldTransferCommandList& list,
                                     bool before)
{
    const CoreScriptingClasses& core = *context.coreClasses;
    ScriptingClassPtr receiver = core.iSerializationCallbackReceiver;
    // A table without callMethod belongs to a kind that does not run these callbacks, so its lists
    // get no callback commands.
    if (receiver == nullptr || context.table->callMethod == nullptr ||
        !ScriptingClassIsSubclassOf(context.klass, receiver))
        return;
    ScriptingMethodPtr interfaceMethod =
        before ? core.iSerializationCallbackReceiverOnBeforeSerialize : core.iSerializationCallbackReceiverOnAfterDeserialize;
    // The probe below needs a class that can be instantiated, which rules out interfaces and
    // abstract classes.
    if (interfaceMethod == nullptr || ScriptingClassIsInterface(context.klass) || ScriptingClassIsAbstract(context.klass))
        return;
    // A fresh, uninitialised instance, dropped at once: only its class's
    // dispatch table is consulted.
    ScriptingObjectPtr probe = ScriptingObjectNew(context.klass);
    if (probe == nullptr)
        return;
    // Resolving the override now, once per build, lets the command hold the final method, so a run
    // needs no lookup per instance.
    ScriptingMethodPtr method = ScriptingObjectGetVirtualMethod(probe, interfaceMethod);
    if (method == nullptr || method == interfaceMethod)
        return;
    // This command stands for a method and not a field: just func, method and one of the two flags
    // are set, the rest keeps its defaults.
    FieldTransferCommand command;
    command.func = context.table->callMethod;
    command.method = method;
    command.beforeSerialize = before ? 1 : 0;
    command.afterDeserialize = before ? 0 : 1;
    list.commands.push_back(command);
}

// The element class's commands of an array of serializable classes.
void AddClassArrayCommands(const FieldCallbackTable& table, const FieldTransferFieldInfo& elementInfo,
                           FieldTransferCommand& command, FieldTransferCommandList& list)
{
    // Returning before the push drops the whole array field, since the caller leaves adding the
    // command to this function.
    if (table.classRow.array == nullptr || !IsSerializableNestedClass(elementInfo.elementClass))
        return;
    FieldTransferCommandList children;
    // The flag goes into the child list and is merged back afterwards, so one build warns about
    // the depth limit at most once however many branches reach it.
    children.depthLimitReported = list.depthLimitReported;
    FieldTransferBuildContext context;
    context.klass = elementInfo.elementClass;
    context.coreClasses = elementInfo.coreClasses;
    // AddArrayOrListCommands has already added one level for the elements. Adding another would
    // make a class in an array count deeper than the same class held directly.
    context.depth = elementInfo.depth;
    context.kind = elementInfo.kind;
    context.table = &table;
    BuildFieldTransferCommands(context, children, false, &elementInfo);
    list.depthLimitReported |= children.depthLimitReported;
    // For a kind that visits references only, an element class without any reference is left out.
    // Other kinds keep the command even with no children.
    if (elementInfo.kind.referencesOnly && children.empty())
        return;
    command.elementFunc = table.classRow.array;
    // Counts all descendants, not just direct fields, because children already holds the nested
    // lists. An element class with two ints and a struct of three ints gives 2 + 1 + 3 = 6.
    command.childCount = static_cast<uint32_t>(children.size());
    command.elementClassName = ScriptingClassGetName(elementInfo.elementClass);
    list.commands.push_back(command);
    AppendCommands(list, children);
}

// A nested serializable class or struct: its command and its children.
void AddNestedClassCommands(const FieldCallbackTable& table, const FieldTransferFieldInfo& info,
                            FieldTransferCommandList& list)
{
    if (table.classRow.single == nullptr || !IsSerializableNestedClass(info.fieldClass))
        return;
    FieldTransferCommandList children;
    children.depthLimitReported = list.depthLimitReported;
    FieldTransferBuildContext context;
    context.klass = info.fieldClass;
    context.coreClasses = info.coreClasses;
    // Each nested class is one level deeper. This ends indirect cycles: if A holds B and B holds
    // A, the build descends until IsFieldSerializable refuses the next class field at the maximum
    // depth.
    context.depth = info.depth + 1;
    context.kind = info.kind;
    context.table = &table;
    BuildFieldTransferCommands(context, children, false, &info);
    list.depthLimitReported |= children.depthLimitReported;
    if (info.kind.referencesOnly && children.empty())
        return;
    FieldTransferCommand command;
    command.func = table.classRow.single;
    FillFieldTransferCommand(command, info);
    command.metaFlags = info.metaFlags;
    command.valueClass = info.fieldClass;
    command.valueTypeCode = info.typeCode;
    // Known only after the children are built, hence their separate list: the owner has to be
    // pushed ahead of them with the final count.
    command.childCount = static_cast<uint32_t>(children.size());
    list.commands.push_back(command);
    AppendCommands(list, children);
}

// C# allows fixed buffers only inside structs, and a struct is reached through a field that holds
// it, so a field without a parent cannot be one.
bool IsFixedBufferField(const FieldTransferFieldInfo& info)
{
    if (info.typeCode != kFieldTypeCodeValueType || info.parent == nullptr)
        return false;
    // Prefers the class held in the shared corlib set and looks it up directly while that entry is
    // still null.
    ScriptingClassPtr attribute = GetCorlibScriptingClasses().fixedBufferAttribute;
    if (attribute == nullptr)
        attribute = vo::corlib::FixedBufferAttribute();
    return ScriptingFieldHasAttribute(info.field, attribute);
}

// A C# buffer such as fixed int data[4] is stored as a struct whose FixedElementField has the
// element type. That field's class selects the row, and a struct without the field gives no
// command.
void AddFixedBufferCommand(const FieldCallbackTable& table, const FieldTransferFieldInfo& info,
                           FieldTransferCommandList& list)
{
    ScriptingFieldPtr elementField = ScriptingClassGetField(info.fieldClass, "FixedElementField");
    if (elementField == nullptr)
        return;
    ScriptingClassPtr elementClass = ScriptingClassFromType(ScriptingFieldGetType(elementField));
    for (const FieldTypeRow& row : table.rows)
    {
        // Compares exact classes. FindFieldTypeRow's mapping of enums and engine objects plays no
        // part for buffer elements.
        if (row.klass == nullptr || row.klass != elementClass)
            continue;
        // The row matched but this kind has no callback for buffers of the type, so the field is
        // dropped instead of being tried as a nested struct.
        if (row.fixedBuffer == nullptr)
            return;
        FieldTransferCommand command;
        command.func = row.fixedBuffer;
        FillFieldTransferCommand(command, info);
        command.metaFlags = info.metaFlags | row.metaFlags | kFieldMetaFixedBuffer;
        // Names the struct that wraps the buffer, not its element class; the element type is
        // expressed by the callback chosen from the row.
        command.valueClass = info.fieldClass;
        command.valueTypeCode = kFieldTypeCodeValueType;
        list.commands.push_back(command);
        return;
    }
}

void AddArrayOrListCommands(const FieldCallbackTable& table, const FieldTransferFieldInfo& info,
                            FieldTransferCommandList& list)
{
    if (table.arrayOrList == nullptr)
        return;
    // A location without an instance is enough here: the build needs the element class alone, and
    // with no owner there is no list object to create.
    FieldTransferLocation none;
    ManagedArrayField binding = InitManagedArrayField(none, info.field);
    if (binding.elementClass == nullptr)
        return;
    // The copy keeps the field, its name and its parent link, so warnings about elements still
    // name the array or list field.
    FieldTransferFieldInfo elementInfo = info;
    elementInfo.elementClass = binding.elementClass;
    elementInfo.elementTypeCode = TypeCodeOfClass(binding.elementClass);
    elementInfo.depth = info.depth + 1;

    FieldTransferCommand command;
    command.func = table.arrayOrList;
    FillFieldTransferCommand(command, info);
    command.metaFlags = info.metaFlags;
    // For arrays and lists the value class and type code describe the element, while fieldClass
    // and fieldTypeCode go on describing the container.
    command.valueClass = elementInfo.elementClass;
    command.valueTypeCode = elementInfo.elementTypeCode;

    // Passing the field lets an enum element with an unsupported underlying type be reported by
    // field name.
    const FieldTypeRow* row = FindFieldTypeRow(table, elementInfo.elementClass, info.field, *info.coreClasses);
    if (row != nullptr && row->array != nullptr)
    {
        command.metaFlags |= row->metaFlags;
        // An int[] has nothing to visit for a references-only kind, so the field gets no command
        // at all.
        if (info.kind.referencesOnly && !row->holdsObjectReferences)
            return;
        command.elementFunc = row->array;
        list.commands.push_back(command);
        return;
    }
    // Also reached when a row exists but has no array callback; such an element class can still be
    // transferred field by field if it is serializable.
    if (IsClassLikeCode(elementInfo.elementTypeCode))
        AddClassArrayCommands(table, elementInfo, command, list);
    // Arrays of arrays, of System.Object and of anything else: nothing.
}

// The order of the tests matters, as one type can satisfy several of them. Containers come first,
// then fixed buffers, then types with a row in the table, and only what is left is opened up as a
// nested class.
void AddFieldTransferCommands(const FieldCallbackTable& table, const FieldTransferFieldInfo& info,
                              FieldTransferCommandList& list)
{
    if (info.fieldClass == nullptr)
        return;
    if (info.typeCode == kFieldTypeCodeSZArray || ScriptingClassIsCorlibList(info.fieldClass))
    {
        AddArrayOrListCommands(table, info, list);
        return;
    }
    // Has to precede the nested class branch: the buffer's wrapper is an ordinary value type by
    // its type code.
    if (IsFixedBufferField(info))
    {
        AddFixedBufferCommand(table, info, list);
        return;
    }
    // Looked up before nesting is considered, so that a class derived from the engine's object
    // class becomes a reference and is not expanded into its fields when the kind has a callback
    // for it.
    const FieldTypeRow* row = FindFieldTypeRow(table, info.fieldClass, info.field, *info.coreClasses);
    if (row != nullptr && row->single != nullptr)
    {
        if (info.kind.referencesOnly && !row->holdsObjectReferences)
            return;
        FieldTransferCommand command;
        command.func = row->single;
        FillFieldTransferCommand(command, info);
        command.metaFlags = info.metaFlags | row->metaFlags;
        command.valueClass = info.fieldClass;
        command.valueTypeCode = info.typeCode;
        list.commands.push_back(command);
        return;
    }
    if (IsClassLikeCode(info.typeCode))
    {
        AddNestedClassCommands(table, info, list);
        return;
    }
    // Each instantiation of a generic class is a class of its own, so the match is by name and not
    // by pointer. Other generic classes that reach this point give no command; corlib lists were
    // handled above.
    ScriptingClassPtr exposedReference = info.coreClasses->exposedReference;
    if (info.typeCode == kFieldTypeCodeGenericInstance && exposedReference != nullptr &&
        std::strcmp(ScriptingClassGetName(info.fieldClass), ScriptingClassGetName(exposedReference)) == 0)
        AddNestedClassCommands(table, info, list);
}

// The reported byte is carried from kind to kind, so a class that exceeds the depth limit is
// warned about once and not again for every list in its cache.
FieldTransferCommandList BuildCachedFieldTransferList(ScriptingClassPtr klass, FieldTransferKind key,
                                                      const FieldCallbackTable& table, uint8_t& reported)
{
    FieldTransferCommandList list;
    list.depthLimitReported = reported;
    FieldTransferBuildContext context;
    context.klass = klass;
    context.coreClasses = &GetCoreScriptingClasses();
    context.depth = 0;
    context.kind = key;
    context.table = &table;
    BuildFieldTransferCommands(context, list, false, nullptr);
    // Set but never cleared here, so a warning given for an earlier kind stays remembered.
    if (list.depthLimitReported)
        reported = 1;
    return list;
}
} // namespace

// ---------------------------------------------------------------------------

FieldCallbackTable::FieldCallbackTable() : rows(kLabel) {}

// FindFieldTypeRow returns the first match, so rows left over from an earlier registration would
// win over the new ones if a table were refilled without this.
void FieldCallbackTable::Clear()
{
    rows.clear();
    callMethod = nullptr;
    arrayOrList = nullptr;
    classRow = FieldTypeRow();
    objectRow = FieldTypeRow();
}

// A null callback means the kind does not handle the type in that shape: single value, array or
// list element, or fixed buffer. For rows of the same class the one added first is used.
void FieldCallbackTable::AddRow(ScriptingClassPtr klass, FieldTransferCommandFunc single, FieldTransferCommandFunc array,
                                FieldTransferCommandFunc fixedBuffer, uint32_t metaFlags, uint8_t holdsObjectReferences)
{
    FieldTypeRow row;
    row.klass = klass;
    row.single = single;
    row.array = array;
    row.fixedBuffer = fixedBuffer;
    row.metaFlags = metaFlags;
    row.holdsObjectReferences = holdsObjectReferences;
    rows.push_back(row);
}

FieldTransferCommandList::FieldTransferCommandList() : commands(kLabel) {}

// The result points into the cache and lives only as long as it. Null means the kind has no slot,
// which differs from a slot holding an empty list.
const FieldTransferCommandList* FieldTransferCommandCache::Find(FieldTransferKind key) const
{
    for (uint32_t i = 0; i < count && i < kSlotCount; ++i)
        if (slots[i].key == key)
            return &slots[i].list;
    return nullptr;
}

// On a full cache the list is left untouched, an error is logged and false is returned.
bool FieldTransferCommandCache::Add(FieldTransferKind key, FieldTransferCommandList&& list)
{
    if (count >= kSlotCount)
    {
        LogFieldTransfer(Format("The command cache has no free slot for the field transfer kind %i", key.kind),
                         kLogModeError, 0);
        return false;
    }
    slots[count].key = key;
    // Moving the commands avoids copying the whole list; the caller's list must not be relied on
    // afterwards.
    slots[count].list.commands = std::move(list.commands);
    slots[count].list.depthLimitReported = list.depthLimitReported;
    ++count;
    return true;
}

// ---------------------------------------------------------------------------
// Kind registry.

void RegisterFieldCallbackTable(uint8_t kind, FieldCallbackTable* table)
{
    FieldTransferRegistry& registry = Registry();
    // The kind byte is the index, so gaps are filled with null. Registering kind 7 in an empty
    // registry makes 8 entries, of which 0 to 6 stay null.
    if (registry.tables.size() <= kind)
        registry.tables.resize_initialized(static_cast<size_t>(kind) + 1, nullptr);
    registry.tables[kind] = table;
}

// Only the kind byte is used, so keys that differ in other members share a table. An unregistered
// kind gives null, which BuildFieldTransferCommands turns into an empty list.
FieldCallbackTable* GetFieldCallbackTable(FieldTransferKind key)
{
    const FieldTransferRegistry& registry = Registry();
    return key.kind < registry.tables.size() ? registry.tables[key.kind] : nullptr;
}

FieldCallbackTable* RegisterFieldCallbackTableWithBuilder(uint8_t kind, FieldCallbackTableBuilder builder)
{
    FieldTransferRegistry& registry = Registry();
    if (registry.ownedTables.size() <= kind)
        registry.ownedTables.resize_initialized(static_cast<size_t>(kind) + 1, nullptr);
    // A kind registered again keeps its table object and is filled anew, so
    // that nothing that asked for it before is left dangling.
    FieldCallbackTable*& table = registry.ownedTables[kind];
    if (table == nullptr)
        table = NewUnderLabel<FieldCallbackTable>();
    // Without memory the kind is not registered and the caller gets null.
    if (table == nullptr)
        return nullptr;
    table->Clear();
    // A null builder registers an empty table. Lists built earlier hold copies of the callback
    // pointers, so refilling a table does not change them.
    if (builder != nullptr)
        builder(*table);
    RegisterFieldCallbackTable(kind, table);
    return table;
}

// The kinds macro expands to one registration per kind and builder pair. Callbacks run only after
// the last of these, so they can look up any engine table.
void RegisterEngineFieldCallbackTables()
{
#define DOROD_REGISTER_FIELD_TRANSFER_KIND(kind, builder) RegisterFieldCallbackTableWithBuilder(kind, &builder);
    DOROD_ENGINE_FIELD_TRANSFER_KINDS(DOROD_REGISTER_FIELD_TRANSFER_KIND)
#undef DOROD_REGISTER_FIELD_TRANSFER_KIND
    // A copy: a callback may register or remove callbacks.
    dynamic_array<FieldCallbackTablesRegisteredCallback> callbacks = Registry().registeredCallbacks;
    for (FieldCallbackTablesRegisteredCallback callback : callbacks)
        callback();
}

// Adding the same function twice has no further effect. The callback is not called here, even if
// the tables are already registered; it waits for the next RegisterEngineFieldCallbackTables.
void AddFieldCallbackTablesRegisteredCallback(FieldCallbackTablesRegisteredCallback callback)
{
    dynamic_array<FieldCallbackTablesRegisteredCallback>& callbacks = Registry().registeredCallbacks;
    for (FieldCallbackTablesRegisteredCallback c : callbacks)
        if (c == callback)
            return;
    callbacks.push_back(callback);
}

// Stopping at the first match is enough because adding refuses duplicates. An unknown callback is
// ignored, and the others keep their order.
void RemoveFieldCallbackTablesRegisteredCallback(FieldCallbackTablesRegisteredCallback callback)
{
    dynamic_array<FieldCallbackTablesRegisteredCallback>& callbacks = Registry().registeredCallbacks;
    for (size_t i = 0; i < callbacks.size(); ++i)
    {
        if (callbacks[i] == callback)
        {
            callbacks.erase(callbacks.begin() + i);
            return;
        }
    }
}

// Affects only caches made from now on; a cache that already exists is not extended. A builder
// already present is not added again.
void RegisterFieldTransferListBuilder(FieldTransferListBuilder builder)
{
    dynamic_array<FieldTransferListBuilder>& builders = Registry().listBuilders;
    for (FieldTransferListBuilder b : builders)
        if (b == builder)
            return;
    builders.push_back(builder);
}

// Lists the builder has already put into caches stay there; it is just not asked for later ones.
void UnregisterFieldTransferListBuilder(FieldTransferListBuilder builder)
{
    dynamic_array<FieldTransferListBuilder>& builders = Registry().listBuilders;
    for (size_t i = 0; i < builders.size(); ++i)
    {
        if (builders[i] == builder)
        {
            builders.erase(builders.begin() + i);
            return;
        }
    }
}

// Frees the tables the registry made and merely forgets those registered from outside. Afterwards
// lookups give null for each kind until something is registered again, which the emptied arrays
// allow.
void CleanupFieldTransferRegistry()
{
    FieldTransferRegistry& registry = Registry();
    for (FieldCallbackTable* table : registry.ownedTables)
        DeleteUnderLabel(table);
    // The storage goes too: the registry is a static that outlives the
    // memory manager's leak accounting.
    registry.ownedTables.clear_dealloc();
    registry.tables.clear_dealloc();
    registry.listBuilders.clear_dealloc();
    registry.registeredCallbacks.clear_dealloc();
}

// ---------------------------------------------------------------------------
// Lists.

const FieldTransferCommandList* GetCachedFieldTransferCommands(MonoScriptCache* scriptCache, FieldTransferKind key,
                                                               uint8_t* reported)
{
    if (scriptCache == nullptr)
        return nullptr;
    // Acquire pairs with the release in the exchange below: a thread that sees the pointer also
    // sees the finished lists behind it.
    FieldTransferCommandCache* cache = scriptCache->commandLists.load(std::memory_order_acquire);
    // The body runs at most once. The strong exchange fails only if another thread has stored a
    // cache, so either way cache is set, and the other exit is the return on failed allocation.
    // Two threads may build at the same time; no lock is held.
    while (cache == nullptr)
    {
        // A local copy, since reported may be null while the builder needs a reference to write
        // to.
        uint8_t reportedByte = reported != nullptr ? *reported : 0;
        FieldTransferCommandCache* made = CreateFieldTransferCommandCache(scriptCache->klass, reportedByte);
        if (reported != nullptr)
            *reported = reportedByte;
        // Nothing is published on failure, so a later call tries again.
        if (made == nullptr)
            return nullptr;
        FieldTransferCommandCache* expected = nullptr;
        if (scriptCache->commandLists.compare_exchange_strong(expected, made, std::memory_order_acq_rel,
                                                              std::memory_order_acquire))
            cache = made;
        else
        {
            // Another thread published first: its cache is the one.
            DestroyFieldTransferCommandCache(made);
            cache = expected;
        }
    }
    // Byte-swapped reads are not served from the cache. The caller gets null, just as for a kind
    // without a slot.
    if (key.kind == kFieldTransferByteSwappedRead)
        return nullptr;
    return cache->Find(key);
}

// Appends in a fixed order: the before callback, fields of base classes from the topmost down, the
// class's own fields, the after callback. For B : A : MonoBehaviour with fields b and a, that is
// before, a, b, after. Base calls skip the callbacks, so each runs once, resolved on the class
// itself.
void BuildFieldTransferCommands(const FieldTransferBuildContext& context, FieldTransferCommandList& list,
                                bool isBaseCall, const FieldTransferFieldInfo* parent)
{
    // A null table ends the build with nothing appended.
    if (context.klass == nullptr || context.table == nullptr || context.coreClasses == nullptr)
        return;
    const CoreScriptingClasses& core = *context.coreClasses;
    if (!isBaseCall)
        AddSerializationCallbackCommand(context, list, true);

    // The climb stops at the engine's own base classes, whose fields are not transferred this way,
    // and at a dictionary base, so a class derived from one contributes only its own fields.
    ScriptingClassPtr base = ScriptingClassGetParent(context.klass);
    if (base != nullptr && base != core.monoBehaviour && base != core.scriptableObject && base != core.object &&
        !ScriptingClassIsCorlibDictionary(base))
    {
        // The depth is copied unchanged: inheritance does not count as nesting.
        FieldTransferBuildContext baseContext = context;
        baseContext.klass = base;
        BuildFieldTransferCommands(baseContext, list, true, nullptr);
    }

    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    ScriptingClassGetFields(context.klass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        FieldTransferFieldInfo info;
        if (FillFieldTransferFieldInfo(info, parent, field, context.klass, context, list))
            AddFieldTransferCommands(*context.table, info, list);
    }

    if (!isBaseCall)
        AddSerializationCallbackCommand(context, list, false);
}

// Builds without the cache and appends to the caller's list. If the caller has already set the
// list's depthLimitReported, the depth warning is not repeated.
void BuildFieldTransferCommandsForClass(ScriptingClassPtr klass, FieldTransferKind key, FieldTransferCommandList& list)
{
    FieldTransferBuildContext context;
    context.klass = klass;
    context.coreClasses = &GetCoreScriptingClasses();
    context.depth = 0;
    context.kind = key;
    context.table = GetFieldCallbackTable(key);
    BuildFieldTransferCommands(context, list, false, nullptr);
}

FieldTransferCommandCache* CreateFieldTransferCommandCache(ScriptingClassPtr klass, uint8_t& reported)
{
    FieldTransferCommandCache* cache = NewUnderLabel<FieldTransferCommandCache>();
    if (cache == nullptr)
        return nullptr;
    // An empty cache instead of null, so that it gets published and is not made again on every
    // request.
    if (klass == nullptr)
        return cache;
    // These keys take slots ahead of the registered builders, and together they must fit in
    // kSlotCount.
    static const FieldTransferKind kCachedKeys[] = {kStreamedReadTransferKind, kWriteTransferKind,
                                                    kTypeTreeTransferKind, kRemapTransferKind,
                                                    kTolerantReadTransferKind};
    for (FieldTransferKind key : kCachedKeys)
    {
        // A kind without a table in this build keeps no slot: its entry
        // point builds (an empty) list on the spot.
        const FieldCallbackTable* table = GetFieldCallbackTable(key);
        if (table == nullptr)
            continue;
        cache->Add(key, BuildCachedFieldTransferList(klass, key, *table, reported));
    }
    // Iterates over a copy, so a builder may register or unregister builders without disturbing
    // the loop. Each one adds its own lists to the cache.
    dynamic_array<FieldTransferListBuilder> builders = Registry().listBuilders;
    for (FieldTransferListBuilder builder : builders)
        builder(klass, *cache, reported);
    return cache;
}

// Pointers obtained from Find are invalid after this. Null is accepted.
void DestroyFieldTransferCommandCache(FieldTransferCommandCache* cache)
{
    DeleteUnderLabel(cache);
}

// Starts from a blank info, so nothing carries over from the previous field. The info is filled
// even when the result is false; the list is needed only for its depth warning flag.
bool FillFieldTransferFieldInfo(FieldTransferFieldInfo& info, const FieldTransferFieldInfo* parent,
                                ScriptingFieldPtr field, ScriptingClassPtr declaringClass,
                                const FieldTransferBuildContext& context, FieldTransferCommandList& list)
{
    info = FieldTransferFieldInfo();
    info.field = field;
    info.fieldType = ScriptingFieldGetType(field);
    info.typeCode = info.fieldType != nullptr ? static_cast<uint32_t>(ScriptingTypeGetKind(info.fieldType)) : 0;
    info.fieldClass = info.fieldType != nullptr ? ScriptingClassFromType(info.fieldType) : nullptr;
    info.attributes = ScriptingFieldGetFlags(field);
    info.name = ScriptingFieldGetName(field);
    info.kind = context.kind;
    info.metaFlags = 0;
    info.depth = context.depth;
    info.coreClasses = context.coreClasses;
    // Points at an info on the caller's stack, valid only while the build is nested inside it.
    // Commands must not keep it.
    info.parent = parent;
    return IsFieldSerializable(list, declaringClass, context.depth, info, *context.coreClasses);
}

// Exclusions come first and visibility last, so an attribute that asks for serialization cannot
// bring back a field refused earlier.
bool IsFieldSerializable(FieldTransferCommandList& list, ScriptingClassPtr declaringClass, uint32_t depth,
                         FieldTransferFieldInfo& info, const CoreScriptingClasses& coreClasses)
{
    info.metaFlags = 0;
    // Drops static, readonly and NonSerialized fields. Being tested first, NonSerialized wins over
    // SerializeField.
    if ((info.attributes & (kFieldAttributeStatic | kFieldAttributeInitOnly | kFieldAttributeNotSerialized)) != 0)
        return false;
    if (info.fieldClass == nullptr || info.name == nullptr)
        return false;
    if (ScriptingClassIsCorlibDictionary(info.fieldClass))
        return false;
    // Delegates hold code and not data. The second test catches direct recursion only: Node next
    // inside Node is dropped, whereas Node[] children passes and is ended by the depth limit.
    if (info.typeCode == kFieldTypeCodeClass)
    {
        ScriptingClassPtr multicastDelegate = GetCorlibScriptingClasses().multicastDelegate;
        if (multicastDelegate == nullptr)
            multicastDelegate = vo::corlib::MulticastDelegate();
        if (ScriptingClassHasParent(info.fieldClass, multicastDelegate))
            return false;
        // A class that holds itself (an engine object is a reference instead).
        if (info.fieldClass == declaringClass &&
            (coreClasses.object == nullptr || !ScriptingClassHasParent(info.fieldClass, coreClasses.object)))
            return false;
    }
    // Structs are not tested, because a value type cannot contain itself and so ends by itself. At
    // the limit even an array of plain numbers is refused.
    if (depth >= kFieldTransferMaxDepth &&
        (info.typeCode == kFieldTypeCodeClass || info.typeCode == kFieldTypeCodeSZArray ||
         ScriptingClassIsCorlibList(info.fieldClass)))
    {
        // Later fields at the limit are refused without another warning.
        if (!list.depthLimitReported)
        {
            ReportDepthLimit(info);
            list.depthLimitReported = 1;
        }
        return false;
    }
    if (std::strchr(info.name, '.') != nullptr)
        return false;
    // Access is a number within the mask, not a single bit: protected is 4 and public is 6, so a
    // plain bit test would let protected fields through.
    if ((info.attributes & kFieldAttributeAccessMask) == kFieldAttributePublic)
        return true;
    // The attribute is checked on the class being walked, so for inherited fields it has to be on
    // the base class that declares them.
    if (coreClasses.serializePrivateVariables != nullptr && declaringClass != nullptr &&
        ScriptingClassHasAttribute(declaringClass, coreClasses.serializePrivateVariables))
        return true;
    return coreClasses.serializeField != nullptr && ScriptingFieldHasAttribute(info.field, coreClasses.serializeField);
}

// The returned row belongs to the table. Its callbacks may be null, so callers check the one they
// need before using the row.
const FieldTypeRow* FindFieldTypeRow(const FieldCallbackTable& table, ScriptingClassPtr klass, ScriptingFieldPtr field,
                                     const CoreScriptingClasses& coreClasses)
{
    if (klass == nullptr)
        return nullptr;
    ScriptingClassPtr lookedUp = klass;
    // An enum is stored as its underlying integer and shares that type's row: an enum over byte
    // finds the row for byte.
    if (ScriptingClassIsEnum(klass))
    {
        ScriptingTypePtr base = ScriptingClassGetEnumBaseType(klass);
        if (base == nullptr)
            return nullptr;
        const int code = ScriptingTypeGetKind(base);
        // Enums over 64-bit integers are refused. The error is logged only when a field is given,
        // since the message has to name one.
        if (code == kFieldTypeCodeI8 || code == kFieldTypeCodeU8)
        {
            // Named by the enum's underlying type, also for the elements of
            // an array or list of the enum.
            if (field != nullptr)
            {
                char* baseName = ScriptingTypeGetName(base);
                ScriptingClassPtr declaring = ScriptingFieldGetParent(field);
                LogFieldTransfer(Format(kFieldTransferUnsupportedEnumError, baseName != nullptr ? baseName : "",
                                        ScriptingFieldGetName(field),
                                        declaring != nullptr ? ScriptingClassGetName(declaring) : ""),
                                 kLogModeError, 0);
                // The runtime allocates this name for the caller, who must free it, and only after
                // the message has been formatted from it.
                ScriptingFree(baseName);
            }
            return nullptr;
        }
        lookedUp = ScriptingClassFromType(base);
    }
    // An exact match comes before the general engine object row below, so a table can treat one
    // engine class specially.
    for (const FieldTypeRow& row : table.rows)
        if (row.klass != nullptr && row.klass == lookedUp)
            return &row;
    if (TypeCodeOfClass(lookedUp) == kFieldTypeCodeClass && coreClasses.object != nullptr &&
        ScriptingClassHasParent(lookedUp, coreClasses.object))
        return &table.objectRow;
    return nullptr;
}

// Decides whether a class may be opened up and transferred field by field. Types with a usable
// table row do not get this far.
bool IsSerializableNestedClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false;
    // A null field is filled by creating an object of its class, which an abstract class or an
    // interface does not allow.
    if ((ScriptingClassGetFlags(klass) & kFieldTransferTypeSerializable) == 0 || ScriptingClassIsAbstract(klass) ||
        ScriptingClassIsInterface(klass))
        return false;
    // Corlib marks many of its own classes serializable, but their private layout is not
    // transferred.
    ScriptingAssemblyPtr image = ScriptingClassGetAssembly(klass);
    if (image == nullptr || image == ScriptingGetCorlibAssembly())
        return false;
    MonoManager* manager = GetMonoManager();
    // The class must come from an assembly the MonoManager lists; without a manager nothing
    // qualifies.
    return manager != nullptr && manager->GetAssemblyIndex(image) >= 0;
}

// Gives Game::Player.health for a class in namespace Game and Player.health without one. The class
// named is the one that declares the field, so an inherited field shows its base class.
core::string GetFieldFullNameForLog(const FieldTransferFieldInfo& info)
{
    ScriptingClassPtr declaring = info.field != nullptr ? ScriptingFieldGetParent(info.field) : nullptr;
    const char* className = declaring != nullptr ? ScriptingClassGetName(declaring) : "";
    const char* namespaze = declaring != nullptr ? ScriptingClassGetNamespace(declaring) : "";
    const char* fieldName = info.name != nullptr ? info.name : "";
    if (namespaze != nullptr && namespaze[0] != '\0')
        return Format("%s::%s.%s", namespaze, className, fieldName);
    return Format("%s.%s", className, fieldName);
}
