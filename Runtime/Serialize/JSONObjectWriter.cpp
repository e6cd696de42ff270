/*
 * Builds a RapidJSON tree in memory and prints it in a separate last step. Transfer points
 * m_CurrentNode at a fresh local value, the functions here fill that value, and AppendToNode then
 * moves it into its parent. Strings and members are allocated from m_Document, so they live as
 * long as the writer does.
 */
#include "Runtime/Serialize/JSONObjectWriter.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include <cstdio>

JSONObjectWriter::JSONObjectWriter(uint32_t flags)
    : TransferBase(flags), m_MetaFlags(kMemTempAlloc), m_CurrentNode(nullptr)
{
    m_MetaFlags.reserve(64);
    // Transfer and GetCurrentMetaFlags read back(), so this zero entry must stay at the bottom of
    // the stack.
    m_MetaFlags.push_back(0);
    m_Document.SetObject();
    m_CurrentNode = &m_Document;
}

void JSONObjectWriter::SetVersion(int version)
{
    if (m_CurrentNode == nullptr)
        return;
    // The longest int, "-2147483648", takes 11 characters and a terminator, so 16 bytes suffice.
    char text[16];
    int length = std::snprintf(text, sizeof(text), "%d", version);
    JSONValue value(text, static_cast<rapidjson::SizeType>(length), m_Document.GetAllocator());
    JSONValue name("serializedVersion", m_Document.GetAllocator());
    if (m_CurrentNode->IsObject())
        m_CurrentNode->AddMember(name, value, m_Document.GetAllocator());
}

void JSONObjectWriter::SetStringValue(const char* text, size_t length)
{
    m_CurrentNode->SetString(text != nullptr ? text : "", static_cast<rapidjson::SizeType>(length),
                             m_Document.GetAllocator());
}

// RapidJSON moves value and leaves it null, which lets Transfer pass a local; the key is copied,
// so name need not outlive the call.
void JSONObjectWriter::AppendToNode(JSONValue& parent, const char* name, JSONValue& value)
{
    if (parent.IsArray())
        parent.PushBack(value, m_Document.GetAllocator());
    else if (parent.IsObject())
    {
        JSONValue key(name != nullptr ? name : "", m_Document.GetAllocator());
        parent.AddMember(key, value, m_Document.GetAllocator());
    }
    else
        LogString("Unexpected node type.", __FILE__, __LINE__, kLogModeError);
}

void JSONObjectWriter::WriteInteger64(const void* data, bool isSigned)
{
    if ((GetCurrentMetaFlags() & kJSONInt64AsHexString) != 0)
    {
        // Two digits for each of 8 bytes fill the array with no terminator, hence the explicit
        // length below.
        char text[16];
        BytesToHexString(data, 8, text);
        m_CurrentNode->SetString(text, 16, m_Document.GetAllocator());
        return;
    }
    if (isSigned)
    {
        int64_t value;
        std::memcpy(&value, data, sizeof(value));
        m_CurrentNode->SetInt64(value);
    }
    else
    {
        uint64_t value;
        std::memcpy(&value, data, sizeof(value));
        m_CurrentNode->SetUint64(value);
    }
}

void JSONObjectWriter::OutputToString(core::string& out, bool pretty) const
{
    JSONStringBuffer buffer;
    if (pretty)
    {
        rapidjson::PrettyWriter<JSONStringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JSONTempAllocator> writer(buffer);
        writer.SetIndent(' ', 4);
        m_Document.Accept(writer);
    }
    else
    {
        rapidjson::Writer<JSONStringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JSONTempAllocator> writer(buffer);
        m_Document.Accept(writer);
    }
    // Passing the size keeps the whole text without searching for a terminator.
    out.assign(buffer.GetString(), buffer.GetSize());
}
