/*
 * Each reference takes the same path: it is copied out of managed memory as an InstanceID, passed
 * to the remapper under the command's meta flags, and converted back. BuildRemapFieldCallbacks
 * puts the callbacks in the table, and the shared FieldTransferState carries the remapper,
 * instance, command cursor and current array between them. RemapArrayOrList publishes its accessor
 * in state.arrayAccessor before it runs an element callback. The class callbacks take their child
 * commands from the cursor and run them at a new location, so arrays and classes can nest.
 */
#include "Runtime/Mono/Serialization/RemapFieldTransfer.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/Internal/StreamedFieldLayout.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Serialize/PPtrRemapper.h"

namespace
{
inline PPtrRemapper& Remapper(FieldTransferState& state)
{
    return state.GetTransfer<PPtrRemapper>();
}

// The command's meta flags are current while its references are shown;
// flags of 0 leave the stack alone.
class ScopedMetaFlags
{
public:
    // m_Pushed records the decision, so the destructor pops exactly when the constructor pushed;
    // an unmatched pop would remove the flags of an enclosing command.
    ScopedMetaFlags(PPtrRemapper& remapper, uint32_t flags) : m_Remapper(remapper), m_Pushed(flags != 0)
    {
        if (m_Pushed)
            m_Remapper.PushMetaFlag(flags);
    }
    ~ScopedMetaFlags()
    {
        if (m_Pushed)
            m_Remapper.PopMetaFlag();
    }
    // A copy would pop a second time for a single push.
    ScopedMetaFlags(const ScopedMetaFlags&) = delete;
    ScopedMetaFlags& operator=(const ScopedMetaFlags&) = delete;

private:
    PPtrRemapper& m_Remapper;
    bool m_Pushed;
};

// Rows that hold no references are never reached through a list of this
// kind; their callbacks do nothing.
void VisitNothing(const FieldTransferCommand&, FieldTransferState&)
{
}

void RemapObjectReference(const FieldTransferCommand& command, FieldTransferState& state)
{
    if (state.instance == nullptr)
        return;
    PPtrRemapper& remapper = Remapper(state);
    InstanceID id = GetInstanceIDForTransfer(GetFieldObject(state, command));
    {
        // The inner scope ends the flags before the wrapper is looked up and stored.
        ScopedMetaFlags flags(remapper, command.metaFlags);
        remapper.RemapInstanceID(id);
    }
    // Stored on every visit, so a destroyed object's wrapper becomes null
    // even without write-back.
    SetFieldObject(state, command, GetScriptingObjectForTransfer(id, command.valueClass, remapper.GetFlags()));
}

void RemapObjectReferenceArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Dereferenced without a check: RemapArrayOrList must have set the accessor before this runs.
    ManagedArrayAccessor& accessor = *state.arrayAccessor;
    PPtrRemapper& remapper = Remapper(state);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ObjectReferencesFromManaged(ids, accessor);
    {
        ScopedMetaFlags flags(remapper, command.metaFlags);
        for (InstanceID& id : ids)
            remapper.RemapInstanceID(id);
    }
    // Same length: the array itself is kept.
    ObjectReferencesToManaged(ids, accessor, command.valueClass, remapper.GetFlags());
}

// Changes only the native copy; the caller has to convert the style back to managed form for the
// new IDs to take effect.
void RemapStyleReferences(PPtrRemapper& remapper, GUIStyleValue& style)
{
    for (int i = 0; i < GUIStyleValue::kStateCount; ++i)
    {
        InstanceID id = style.States()[i].background;
        remapper.RemapInstanceID(id);
        style.States()[i].background = id;
    }
    InstanceID font = style.font;
    remapper.RemapInstanceID(font);
    style.font = font;
}

void RemapGUIStyle(const FieldTransferCommand& command, FieldTransferState& state)
{
    if (state.instance == nullptr)
        return;
    PPtrRemapper& remapper = Remapper(state);
    const ScriptingObjectPtr field = GetFieldObject(state, command);
    // The conversion may put another object in style, while field keeps the one found; comparing
    // the two below limits the store to a replaced object.
    ScriptingObjectPtr style = field;
    GUIStyleValue value;
    EngineValueFromManaged(command.valueClass, style, value);
    {
        ScopedMetaFlags flags(remapper, command.metaFlags);
        RemapStyleReferences(remapper, value);
    }
    EngineValueToManaged(command.valueClass, value, style);
    if (style != field)
        SetFieldObject(state, command, style);
}

void RemapGUIStyleArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    ManagedArrayAccessor& accessor = *state.arrayAccessor;
    PPtrRemapper& remapper = Remapper(state);
    dynamic_array<GUIStyleValue> values(kMemTempAlloc);
    EngineValueArrayFromManaged(values, accessor);
    {
        ScopedMetaFlags flags(remapper, command.metaFlags);
        for (GUIStyleValue& value : values)
            RemapStyleReferences(remapper, value);
    }
    EngineValueArrayToManaged(values, accessor, command.valueClass);
}

// Unlike the leaf callbacks, the meta flags stay pushed for the whole run of the children, so
// nested references are shown beneath them.
void RemapNestedClass(const FieldTransferCommand& command, FieldTransferState& state)
{
    const FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    const FieldTransferLocation location = GetNestedClassState(command, state, true, false);
    ScopedMetaFlags flags(Remapper(state), command.metaFlags);
    RunFieldTransferChildCommands(children, state, location);
}

void RemapClassArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Taken before the early return, so that an empty or null array still moves the cursor past
    // its child commands; otherwise the enclosing list would go on with the children as if they
    // were its own.
    const FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    const ManagedArrayAccessor& accessor = *state.arrayAccessor;
    if (accessor.array == nullptr || accessor.count <= 0)
        return;
    ScopedMetaFlags flags(Remapper(state), command.metaFlags);
    ClassArrayElementLoop loop = InitClassArrayElementLoop(accessor, command.valueClass, children);
    for (uint32_t i = 0; i < loop.count; ++i)
    {
        // The index must be set before PrepareClassArrayElement, which works out the element's
        // location from the loop. The same child commands run again for each element.
        loop.index = i;
        const FieldTransferLocation element = PrepareClassArrayElement(loop, true);
        RunFieldTransferChildCommands(loop.childCursor, state, element);
    }
}

void RemapArrayOrList(const FieldTransferCommand& command, FieldTransferState& state)
{
    const ManagedArrayField binding = InitManagedArrayField(state, command.field);
    ManagedArrayAccessor accessor;
    if (state.instance != nullptr)
        accessor = GetManagedArrayAccessor(binding);
    // Reached for a null field and also when there is no instance. The element callback then gets
    // a real array of length 0 instead of null, and in write-back mode a null field of an instance
    // ends up holding that empty array.
    if (accessor.array == nullptr)
    {
        accessor.array = ScriptingArrayNew(command.valueClass, static_cast<size_t>(ScriptingClassArrayElementSize(command.valueClass)), 0);
        accessor.count = 0;
    }
    // An element callback for classes can reach array fields inside the elements, which come back
    // here and set the same pointer. Restoring the outer accessor lets the enclosing array
    // continue, and keeps the state from pointing at this frame's local after the return.
    ManagedArrayAccessor* const outer = state.arrayAccessor;
    state.arrayAccessor = &accessor;
    command.elementFunc(command, state);
    state.arrayAccessor = outer;
    if (Remapper(state).IsWritingBack() && state.instance != nullptr && accessor.array != nullptr)
        StoreManagedArrayAccessor(binding, accessor);
}

// The before-serialize call runs in visiting and write-back passes alike, unless the cloning flag
// is set; the after-deserialize call runs only in write-back. A command with beforeSerialize set
// never falls through to the second case, even when cloning suppresses its call.
void RemapCallMethod(const FieldTransferCommand& command, FieldTransferState& state)
{
    PPtrRemapper& remapper = Remapper(state);
    if (command.beforeSerialize != 0)
    {
        if ((remapper.GetFlags() & kFieldTransferCloningFlag) == 0)
            CallFieldTransferCallbackMethod(command, state);
    }
    else if (command.afterDeserialize != 0 && remapper.IsWritingBack())
        CallFieldTransferCallbackMethod(command, state);
}

} // namespace

void BuildRemapFieldCallbacks(FieldCallbackTable& table)
{
    table.Clear();
    // Rows are numbered from 1, so the array has one extra entry and index 0 stays null.
    ScriptFieldRowCallbacks rows[kScriptFieldRowCount + 1] = {};
    for (int row = 1; row <= kScriptFieldRowCount; ++row)
        rows[row] = {&VisitNothing, &VisitNothing, &VisitNothing};
    // Has to follow the loop, which would overwrite it, and precede AddScriptFieldRows, which
    // hands the rows to the table.
    rows[kScriptFieldRowGUIStyle] = {&RemapGUIStyle, &RemapGUIStyleArray, nullptr};
    AddScriptFieldRows(table, rows);

    table.callMethod = &RemapCallMethod;
    table.arrayOrList = &RemapArrayOrList;
    table.classRow = FieldTypeRow();
    table.classRow.single = &RemapNestedClass;
    table.classRow.array = &RemapClassArray;
    table.objectRow = FieldTypeRow();
    table.objectRow.klass = GetCoreScriptingClasses().object;
    table.objectRow.single = &RemapObjectReference;
    table.objectRow.array = &RemapObjectReferenceArray;
    // The class row gets no such mark: it reaches references only through its child commands.
    table.objectRow.holdsObjectReferences = 1;
}
