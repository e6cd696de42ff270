// The JSON kinds of the managed field transfer: the callback tables with
// which the command list of a managed class (FieldTransferCommands.h) writes
// its serialized fields into a JSONObjectWriter (kind 8) and reads them from
// a JSONObjectReader (kind 9), and the functions behind JsonUtility.
//
// Each field is one member of the current JSON object, named after the field,
// in the order of the command list (base-class fields first). Engine value
// types have the layouts of MathSerializeTraits.h; arrays and lists are JSON
// arrays; nested serializable classes are JSON objects; object references
// are {"m_FileID": instance ID, "m_PathID": 0}.
//
// Main thread (the JsonUtility bindings run on the calling script's thread).
// Nothing survives a call: each one builds its command list, its writer or
// reader and its text copies, and frees them before it returns.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstddef>
#include <cstdint>

// Fill the tables of the two kinds (every row, the callback-receiver,
// array, nested-class and object-reference callbacks).
void BuildJSONWriteCommandTable(FieldCallbackTable& table);
void BuildJSONReadCommandTable(FieldCallbackTable& table);

// Builds the two tables and registers them under kinds 9 (reader) and 8
// (writer). Run once the scripting classes are set up: the module hooks it
// to the field transfer's tables-registered event (InstallJSONSerialization)
// and tests call it directly.
void RegisterJSONSerializationCommands();
// Hooks RegisterJSONSerializationCommands to the tables-registered event of
// the field transfer; Uninstall removes it. Start-up and clean-up, main
// thread.
void InstallJSONSerialization();
void UninstallJSONSerialization();

// Prints the serialized fields of a managed object (an instance of its own
// class) as a JSON object into out, indented by 4 spaces when pretty.
// flags: transfer flags (JsonUtility passes 0x4000).
//
// Object references are written as the instance IDs of the objects: those
// are valid only in the process that wrote the text. Read back in a later
// run, the same ID names an unrelated object (or none).
void SerializeObjectToJSON(ScriptingObjectPtr object, core::string& out, bool pretty, uint32_t flags);
// Overwrites the serialized fields of a managed object from text (length
// bytes, parsed in situ on a private copy). False with error set to the
// reader's message ("JSON parse error: ..." or "JSON must represent an
// object type.") when the text is not one JSON object; the object is then
// untouched.
bool DeserializeObjectFromJSON(const char* text, size_t length, ScriptingObjectPtr object, core::string& error,
                               uint32_t flags);
// FromJsonOverwrite's work after its argument checks: the managed text as
// UTF-8, read into object; raises ArgumentException with the reader's
// message on failure.
void FromJsonInternal(ScriptingStringPtr json, ScriptingObjectPtr object, ScriptingClassPtr klass);

// The managed JsonUtility's natives. RegisterInternalCalls_JSONSerialize
// registers them and installs the tables' registration (start-up, before the
// mono manager sets up its tables).
void RegisterInternalCalls_JSONSerialize();
ScriptingStringPtr JsonUtility_CUSTOM_ToJson(ScriptingObjectPtr object, int32_t prettyPrint);
void JsonUtility_CUSTOM_FromJsonOverwrite(ScriptingStringPtr json, ScriptingObjectPtr objectToOverwrite);

extern const char* const kJsonUtilityToJsonEngineTypeError;
extern const char* const kJsonUtilityOverwriteEngineTypeError;

// The engine values of GUIStyle and RectOffset fields in JSON: a style's
// texture and font as bare instance IDs ({"instanceID": id}, read back
// without resolving the object), its flags as booleans.
template<>
struct SerializeTraits<RectOffsetValue>
{
    static const char* GetTypeString() { return "RectOffset"; }
    template<class TransferFunction>
    static void Transfer(RectOffsetValue& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// {"instanceID": id} under the type name of the reference.
template<int Which>
struct JSONStyleReference
{
    int32_t instanceID;

    static const char* GetTypeString() { return Which == 0 ? "PPtr<Texture2D>" : "PPtr<Font>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(instanceID, "instanceID");
    }
};

template<>
struct SerializeTraits<GUIStyleStateValue>
{
    static const char* GetTypeString() { return "GUIStyleState"; }
    template<class TransferFunction>
    static void Transfer(GUIStyleStateValue& data, TransferFunction& transfer)
    {
        JSONStyleReference<0> background{data.background};
        transfer.Transfer(background, "m_Background");
        transfer.Transfer(data.textColor, "m_TextColor");
        if constexpr (TransferFunction::IsReading())
            data.background = background.instanceID;
    }
};

template<>
struct SerializeTraits<GUIStyleValue>
{
    static const char* GetTypeString() { return "GUIStyle"; }
    template<class TransferFunction>
    static void Transfer(GUIStyleValue& data, TransferFunction& transfer)
    {
        static const char* const kStateNames[GUIStyleValue::kStateCount] = {
            "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        transfer.Transfer(data.name, "m_Name");
        for (int i = 0; i < GUIStyleValue::kStateCount; ++i)
            transfer.Transfer(data.States()[i], kStateNames[i]);
        transfer.Transfer(data.border, "m_Border");
        transfer.Transfer(data.margin, "m_Margin");
        transfer.Transfer(data.padding, "m_Padding");
        transfer.Transfer(data.overflow, "m_Overflow");
        JSONStyleReference<1> font{data.font};
        transfer.Transfer(font, "m_Font");
        transfer.Transfer(data.fontSize, "m_FontSize");
        transfer.Transfer(data.fontStyle, "m_FontStyle");
        transfer.Transfer(data.alignment, "m_Alignment");
        TransferFlag(data.wordWrap, "m_WordWrap", transfer);
        TransferFlag(data.richText, "m_RichText", transfer);
        transfer.Transfer(data.textClipping, "m_TextClipping");
        transfer.Transfer(data.imagePosition, "m_ImagePosition");
        transfer.Transfer(data.contentOffset, "m_ContentOffset");
        transfer.Transfer(data.fixedWidth, "m_FixedWidth");
        transfer.Transfer(data.fixedHeight, "m_FixedHeight");
        TransferFlag(data.stretchWidth, "m_StretchWidth", transfer);
        TransferFlag(data.stretchHeight, "m_StretchHeight", transfer);
        if constexpr (TransferFunction::IsReading())
            data.font = font.instanceID;
    }

private:
    template<class TransferFunction>
    static void TransferFlag(uint8_t& flag, const char* name, TransferFunction& transfer)
    {
        bool value = flag != 0;
        transfer.Transfer(value, name);
        if constexpr (TransferFunction::IsReading())
            flag = value ? 1 : 0;
    }
};
