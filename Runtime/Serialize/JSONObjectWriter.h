// The transfer kind that writes values as a JSON document: every value goes
// under its field name into the current node, a structure writes its fields
// into a new object, an array writes its elements (each named "data") into a
// new array. The document is printed compactly or indented by RapidJSON.
//
// One thread for its whole life: built for one serialization, used on one
// value and destroyed. All memory is under the temporary label.
#pragma once

#include "Runtime/Serialize/JSONTransferCommon.h"
#include "Runtime/Serialize/TransferBase.h"

#include <type_traits>

namespace vo
{
struct Vo2ZozObject;
struct ClassInfo;
} // namespace vo

class JSONObjectWriter : public TransferBase
{
public:
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeGenerator() { return false; }
    static constexpr bool IsSafeBinaryRead() { return false; }
    static constexpr bool IsJSONTransfer() { return true; }

    // flags: transfer flags (JsonUtility passes 0x4000). The root is an
    // empty object and the current node.
    explicit JSONObjectWriter(uint32_t flags);
    JSONObjectWriter(const JSONObjectWriter&) = delete;
    JSONObjectWriter& operator=(const JSONObjectWriter&) = delete;

    // Appends one value to the current node under name. Left out when
    // metaFlags carry kJSONSkippableField and the transfer flags
    // kJSONSkipFlaggedFields. The value sees its meta flags ORed with those
    // of every value it lies in.
    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = kNoTransferFlags)
    {
        if ((metaFlags & kJSONSkippableField) != 0 && (m_Flags & kJSONSkipFlaggedFields) != 0)
            return;
        m_MetaFlags.push_back(metaFlags | m_MetaFlags.back());
        JSONValue* parent = m_CurrentNode;
        JSONValue value(rapidjson::kObjectType);
        m_CurrentNode = &value;
        WriteValue(data);
        if (m_CurrentNode != nullptr)
            AppendToNode(*parent, name, value);
        m_MetaFlags.pop_back();
        m_CurrentNode = parent;
    }
    // An array value: its elements each transferred with the name "data".
    template<class C>
    void TransferArray(C& data, const char* name, uint32_t metaFlags = kNoTransferFlags)
    {
        Transfer(data, name, metaFlags);
    }

    // Writes every serialized field of a managed object into the current
    // node, through the JSON field command list of its class (object
    // must be an instance of klass). Defined by the scripting bridge's JSON
    // field transfer (Runtime/Mono/Serialization/JSONFieldTransfer.cpp):
    // only code that links it calls this.
    void TransferScriptingObject(vo::Vo2ZozObject* object, vo::ClassInfo* klass);

    // Appends "serializedVersion" to the current node, as a string ("2").
    void SetVersion(int version);
    bool IsCurrentVersion() const { return true; }
    // JSON has no padding.
    void Align() {}

    // Makes the current node a string holding a copy of the length bytes.
    void SetStringValue(const char* text, size_t length);
    // Moves value into parent: appended to an array (name ignored), added as
    // the last member of an object (no check for an existing member of that
    // name); any other parent logs "Unexpected node type." and drops it.
    void AppendToNode(JSONValue& parent, const char* name, JSONValue& value);

    // Prints the document: compact without any whitespace, or indented by 4
    // spaces a level. Doubles print as their shortest round-trip text; NaN,
    // Infinity and -Infinity as those words.
    void OutputToString(core::string& out, bool pretty) const;

    JSONValue* GetCurrentNode() { return m_CurrentNode; }
    JSONDocument& GetDocument() { return m_Document; }
    // The meta flags of the value being written, with those of its containers.
    uint32_t GetCurrentMetaFlags() const { return m_MetaFlags.back(); }

private:
    template<class T>
    void WriteValue(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
            m_CurrentNode->SetBool(data);
        else if constexpr (std::is_same_v<T, uint8_t>)
        {
            if ((GetCurrentMetaFlags() & kJSONUInt8AsBool) != 0)
                m_CurrentNode->SetBool(data != 0);
            else
                m_CurrentNode->SetUint(data);
        }
        else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, int8_t> || std::is_same_v<T, int16_t> ||
                           std::is_same_v<T, int32_t>)
            m_CurrentNode->SetInt(data);
        else if constexpr (std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t>)
            m_CurrentNode->SetUint(data);
        else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t>)
            WriteInteger64(&data, std::is_same_v<T, int64_t>);
        else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
            m_CurrentNode->SetDouble(static_cast<double>(data));
        else if constexpr (kIsSerializeContainer<T>)
            WriteSequence(data);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }
    void WriteValue(core::string& data) { SetStringValue(data.c_str(), data.size()); }
    template<class T, size_t A>
    void WriteValue(dynamic_array<T, A>& data)
    {
        WriteSequence(data);
    }
    template<class C>
    void WriteSequence(C& data)
    {
        m_CurrentNode->SetArray();
        for (auto& element : data)
            Transfer(const_cast<std::remove_const_t<std::remove_reference_t<decltype(element)>>&>(element), "data");
    }
    // A signed or unsigned 64-bit integer number, or with
    // kJSONInt64AsHexString the 16 hexadecimal digits of its 8 bytes in
    // memory order.
    void WriteInteger64(const void* data, bool isSigned);

    dynamic_array<uint32_t> m_MetaFlags;
    JSONValue* m_CurrentNode;
    JSONDocument m_Document;
};
