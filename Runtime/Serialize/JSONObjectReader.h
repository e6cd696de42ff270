// The transfer kind that reads values from a JSON document: every value is
// filled from the member of the current node whose name equals its field
// name (or a registered former name), converting between JSON kinds and the
// destination's type by fixed rules; a member that is absent leaves the
// value as it was. Parsing is RapidJSON's, with NaN, Inf and Infinity as
// numbers.
//
// One thread for its whole life: built for one serialization and destroyed.
// All memory is under the temporary label.
#pragma once

#include "Runtime/Serialize/JSONTransferCommon.h"
#include "Runtime/Serialize/TransferBase.h"

#include <type_traits>

namespace vo
{
struct Vo2ZozObject;
struct ClassInfo;
} // namespace vo

class JSONObjectReader : public TransferBase
{
public:
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeGenerator() { return false; }
    static constexpr bool IsSafeBinaryRead() { return false; }
    static constexpr bool IsJSONTransfer() { return true; }

    // Parses text (length bytes, need not end in a zero; the caller's text
    // is never written). Either way the reader parses in situ on its own
    // copy of the text, so inSitu changes nothing the caller can see. Numbers
    // convert exactly (a double reads back as the one whose shortest text was
    // written), nesting is bounded by memory only, and text that is not
    // UTF-8 is refused. A parse error leaves an error code
    // (GetParseErrorCode) and no current node.
    JSONObjectReader(const char* text, size_t length, uint32_t flags, bool inSitu);
    ~JSONObjectReader();
    JSONObjectReader(const JSONObjectReader&) = delete;
    JSONObjectReader& operator=(const JSONObjectReader&) = delete;

    // A reader of text (flags ORed with 0x4000, parsed in situ) whose root is
    // an object, allocated under the temporary label; or null with error set
    // to "JSON parse error: %s" (RapidJSON's English message) or "JSON must
    // represent an object type.". Free the reader with Destroy.
    static JSONObjectReader* Create(const char* text, size_t length, core::string& error, uint32_t flags);
    static void Destroy(JSONObjectReader* reader);

    // Reads one value from the member name of the current node when it is
    // there; DidReadLastProperty tells afterwards whether it was. A null name
    // takes the next element of an array node.
    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = kNoTransferFlags)
    {
        TransferWithTypeName(data, name, metaFlags, JSONTypeName<T>::Get());
    }
    // Transfer under a type name given at run time (a managed class's name,
    // "PPtr<Font>"), the key of the renames inside the value.
    template<class T>
    void TransferWithTypeName(T& data, const char* name, uint32_t metaFlags, const char* typeName)
    {
        m_DidReadLastProperty = false;
        if ((metaFlags & kJSONSkippableField) != 0 && (m_Flags & kJSONSkipFlaggedFields) != 0)
            return;
        if (name != nullptr && (m_CurrentNode == nullptr || !m_CurrentNode->IsObject()))
            return;
        const JSONValue* member = FindMember(m_CurrentNode, name);
        if (member == nullptr)
            return;
        const JSONValue* outerNode = m_CurrentNode;
        const char* outerTypeName = m_CurrentTypeName;
        m_CurrentNode = member;
        m_CurrentTypeName = typeName;
        PushVersion(metaFlags);
        ReadValue(data);
        m_Versions.pop_back();
        m_CurrentNode = outerNode;
        m_CurrentTypeName = outerTypeName;
        m_DidReadLastProperty = true;
    }
    template<class C>
    void TransferArray(C& data, const char* name, uint32_t metaFlags = kNoTransferFlags)
    {
        Transfer(data, name, metaFlags);
    }

    // Reads every serialized field of a managed object from the current
    // node, through the JSON field command list of its class (object
    // must be an instance of klass). Defined by the scripting bridge's JSON
    // field transfer (Runtime/Mono/Serialization/JSONFieldTransfer.cpp):
    // only code that links it calls this.
    void TransferScriptingObject(vo::Vo2ZozObject* object, vo::ClassInfo* klass);

    bool DidReadLastProperty() const { return m_DidReadLastProperty; }

    // For values that read their own arrays: with the current node an array,
    // reads data from its element index (below Size) directly, under
    // typeName, as TransferArray reads each element.
    template<class T>
    void TransferElement(T& data, rapidjson::SizeType index, const char* typeName)
    {
        if (m_CurrentNode == nullptr || !m_CurrentNode->IsArray() || index >= m_CurrentNode->Size())
            return;
        const JSONValue* arrayNode = m_CurrentNode;
        const char* arrayTypeName = m_CurrentTypeName;
        m_CurrentNode = &(*arrayNode)[index];
        m_CurrentTypeName = typeName;
        PushVersion(0);
        ReadValue(data);
        m_Versions.pop_back();
        m_CurrentNode = arrayNode;
        m_CurrentTypeName = arrayTypeName;
    }
    // "Unexpected node type." as an error, for values that check their node.
    static void LogUnexpectedNodeType();

    // The version of the value being read: its "serializedVersion" member (a
    // number, or a string's leading integer), 1 when it has none.
    int GetSerializedVersion();
    // A Transfer function may declare its version; the reader does not
    // compare it (GetSerializedVersion tells what the text holds).
    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }
    void Align() {}

    // The member of node named name: the first one with the same bytes, else
    // one under a former name registered for (current type name, name). In an
    // array node the name is ignored and the element at the array position is
    // taken (the position then advances). Null when absent.
    const JSONValue* FindMember(const JSONValue* node, const char* name);
    const JSONValue* FindMemberInNode(const JSONValue* node, const char* name);

    int GetParseErrorCode() const { return m_ParseErrorCode; }
    size_t GetParseErrorOffset() const { return m_ParseErrorOffset; }
    const JSONValue* GetCurrentNode() const { return m_CurrentNode; }
    const char* GetCurrentTypeName() const { return m_CurrentTypeName; }
    // The meta flags of the value being read, with those of its containers.
    uint32_t GetCurrentMetaFlags() const { return m_Versions.back().metaFlags; }

private:
    struct VersionEntry
    {
        int32_t version;
        uint32_t metaFlags;
    };
    void PushVersion(uint32_t metaFlags) { m_Versions.push_back({-1, metaFlags | m_Versions.back().metaFlags}); }

    template<class T>
    void ReadValue(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
            data = ReadBool(*m_CurrentNode);
        else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, int8_t> || std::is_same_v<T, int16_t> ||
                           std::is_same_v<T, int32_t>)
            data = static_cast<T>(ReadSigned32(*m_CurrentNode));
        else if constexpr (std::is_same_v<T, uint8_t>)
            data = static_cast<T>(ReadUnsigned32(*m_CurrentNode, (GetCurrentMetaFlags() & kJSONUInt8AsBool) != 0));
        else if constexpr (std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t>)
            data = static_cast<T>(ReadUnsigned32(*m_CurrentNode, false));
        else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t>)
            ReadInteger64(*m_CurrentNode, &data);
        else if constexpr (std::is_same_v<T, float>)
            data = ReadFloat(*m_CurrentNode);
        else if constexpr (std::is_same_v<T, double>)
            data = ReadDouble(*m_CurrentNode);
        else if constexpr (kIsSerializeContainer<T>)
            ReadSequence(data);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }
    void ReadValue(core::string& data) { ReadString(*m_CurrentNode, data); }
    template<class T, size_t A>
    void ReadValue(dynamic_array<T, A>& data)
    {
        if (!CheckArrayNode(*m_CurrentNode, data))
            return;
        data.resize_initialized(m_CurrentNode->Size());
        ReadElements(data.begin());
    }
    template<class C>
    void ReadSequence(C& data)
    {
        if constexpr (SerializeContainerTraits<C>::kIsSequence)
        {
            if (!CheckArrayNode(*m_CurrentNode, data))
                return;
            data.resize(m_CurrentNode->Size());
            ReadElements(data.begin());
        }
        else
        {
            typedef typename SerializeContainerTraits<C>::element_type Element;
            if (!CheckArrayNode(*m_CurrentNode, data))
                return;
            dynamic_array<Element> elements(kMemTempAlloc);
            elements.resize_initialized(m_CurrentNode->Size());
            ReadElements(elements.begin());
            data.clear();
            for (Element& element : elements)
                SerializeContainerTraits<C>::Insert(data, std::move(element));
        }
    }
    // A null node empties data and answers false, a node that is no array
    // logs "Unexpected node type." and answers false; an array answers true.
    template<class C>
    bool CheckArrayNode(const JSONValue& node, C& data)
    {
        if (node.IsNull())
        {
            data.clear();
            return false;
        }
        if (!node.IsArray())
        {
            LogUnexpectedNodeType();
            return false;
        }
        return true;
    }
    // Element i from JSON element i directly, under the element's type name.
    template<class Iterator>
    void ReadElements(Iterator out)
    {
        typedef std::remove_reference_t<decltype(*out)> Element;
        const JSONValue* arrayNode = m_CurrentNode;
        const char* arrayTypeName = m_CurrentTypeName;
        for (rapidjson::SizeType i = 0; i < arrayNode->Size(); ++i, ++out)
        {
            m_CurrentNode = &(*arrayNode)[i];
            m_CurrentTypeName = JSONTypeName<Element>::Get();
            PushVersion(0);
            ReadValue(*out);
            m_Versions.pop_back();
        }
        m_CurrentNode = arrayNode;
        m_CurrentTypeName = arrayTypeName;
    }

    static bool ReadBool(const JSONValue& node);
    static int32_t ReadSigned32(const JSONValue& node);
    static uint32_t ReadUnsigned32(const JSONValue& node, bool literalsAsBits);
    static float ReadFloat(const JSONValue& node);
    static double ReadDouble(const JSONValue& node);
    void ReadInteger64(const JSONValue& node, void* data);
    static void ReadString(const JSONValue& node, core::string& out);

    const char* m_CurrentTypeName;
    bool m_DidReadLastProperty;
    const JSONValue* m_CurrentNode;
    dynamic_array<VersionEntry> m_Versions;
    uint32_t m_ArrayPosition;
    char* m_TextCopy;
    JSONDocument m_Document;
    int m_ParseErrorCode;
    size_t m_ParseErrorOffset;
};
