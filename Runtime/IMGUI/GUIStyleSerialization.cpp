/*
 * Copies GUI styles between the native record and the neutral transfer value that script field
 * transfers work on. Installing puts a pair of untyped read and write functions in place and
 * publishes the managed class. It also registers a callback that repeats the class lookup after
 * each domain load. The two copy functions mirror each other line by line, so a field added to one
 * belongs in the other too, or it is lost in one direction.
 */
#include "Runtime/IMGUI/GUIStyleSerialization.h"

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"

namespace
{
// Adapts the typed copy to the untyped signature of the access table. The cast is unchecked, so
// the record must point at a GUIStyle.
void ReadGUIStyleRecord(const void* record, GUIStyleValue& value)
{
    GUIStyleToTransferValue(*static_cast<const GUIStyle*>(record), value);
}

void WriteGUIStyleRecord(const GUIStyleValue& value, void* record)
{
    GUIStyleFromTransferValue(value, *static_cast<GUIStyle*>(record));
}

// The field transfers take the class into their tables when they are
// built, just before a loaded domain is announced; a class found only then
// has them built again.
bool FindManagedGUIStyleClass()
{
    ScriptingClassPtr klass = ScriptingFindClassInAssembly("DorodEngine.IMGUIModule.dll", "DorodEngine", "GUIStyle");
    // An unchanged class reports false, which spares the domain callback a rebuild of the field
    // tables.
    if (klass == GetGUIStyleScriptingClass())
        return false;
    SetGUIStyleScriptingClass(klass);
    return true;
}

void FindManagedGUIStyleClassAfterDomainLoad()
{
    // By this point the tables were built with the old class, so they are registered again, but
    // only when the lookup gave a different one.
    if (FindManagedGUIStyleClass())
        RegisterEngineFieldCallbackTables();
}

// Keeps what Register returned, so repeated installs add the callback once and a failed
// registration is tried again by the next install.
bool s_DomainCallbackRegistered = false;
} // namespace

void GUIStyleToTransferValue(const GUIStyle& style, GUIStyleValue& value)
{
    // Passing the length keeps characters after an embedded zero.
    value.name.assign(style.name.c_str(), style.name.size());
    for (int i = 0; i < GUIStyleValue::kStateCount; ++i)
    {
        value.States()[i].background = style.states[i].background;
        value.States()[i].textColor = style.states[i].textColor;
    }
    // The order here must follow the index order of the record's offsets. With two entries
    // swapped, a margin would be stored as a border, for example.
    RectOffsetValue* offsets[kGUIStyleOffsetCount] = {&value.border, &value.margin, &value.padding, &value.overflow};
    for (int i = 0; i < kGUIStyleOffsetCount; ++i)
        *offsets[i] = {style.offsets[i].left, style.offsets[i].right, style.offsets[i].top, style.offsets[i].bottom};
    value.font = style.font;
    value.fontSize = style.fontSize;
    value.fontStyle = style.fontStyle;
    value.alignment = style.alignment;
    value.wordWrap = style.wordWrap;
    value.richText = style.richText;
    value.textClipping = style.textClipping;
    value.imagePosition = style.imagePosition;
    value.contentOffset = style.contentOffset;
    value.fixedWidth = style.fixedWidth;
    value.fixedHeight = style.fixedHeight;
    value.stretchWidth = style.stretchWidth;
    value.stretchHeight = style.stretchHeight;
}

void GUIStyleFromTransferValue(const GUIStyleValue& value, GUIStyle& style)
{
    style.name.assign(value.name.c_str(), value.name.size());
    for (int i = 0; i < GUIStyleValue::kStateCount; ++i)
    {
        style.states[i].background = value.States()[i].background;
        style.states[i].textColor = value.States()[i].textColor;
    }
    // Same order as in GUIStyleToTransferValue, so that a round trip returns each offset to its
    // own slot.
    const RectOffsetValue* offsets[kGUIStyleOffsetCount] = {&value.border, &value.margin, &value.padding,
                                                            &value.overflow};
    for (int i = 0; i < kGUIStyleOffsetCount; ++i)
        style.offsets[i] = {offsets[i]->left, offsets[i]->right, offsets[i]->top, offsets[i]->bottom};
    style.font = value.font;
    style.fontSize = value.fontSize;
    style.fontStyle = value.fontStyle;
    style.alignment = value.alignment;
    style.wordWrap = value.wordWrap;
    style.richText = value.richText;
    style.textClipping = value.textClipping;
    style.imagePosition = value.imagePosition;
    style.contentOffset = value.contentOffset;
    style.fixedWidth = value.fixedWidth;
    style.fixedHeight = value.fixedHeight;
    style.stretchWidth = value.stretchWidth;
    style.stretchHeight = value.stretchHeight;
}

void InstallGUIStyleSerialization()
{
    GUIStyleRecordAccess access;
    access.read = &ReadGUIStyleRecord;
    access.write = &WriteGUIStyleRecord;
    SetGUIStyleRecordAccess(access);
    FindManagedGUIStyleClass();
    if (!s_DomainCallbackRegistered)
        s_DomainCallbackRegistered = GetManagedDomainLoadedCallbacks().Register(&FindManagedGUIStyleClassAfterDomainLoad);
}

void UninstallGUIStyleSerialization()
{
    // A default-constructed access replaces the two function pointers.
    SetGUIStyleRecordAccess(GUIStyleRecordAccess());
    SetGUIStyleScriptingClass(nullptr);
    if (s_DomainCallbackRegistered)
        GetManagedDomainLoadedCallbacks().Unregister(&FindManagedGUIStyleClassAfterDomainLoad);
    s_DomainCallbackRegistered = false;
}
