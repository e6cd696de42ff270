/*
 * Defines the stored field order of the parsed shader records and converts a pass between names
 * and table indices. Outer records pass the transfer down to the records they hold, and each pass
 * handles its own names. When writing, a pass first collects the names of its sub-programs into
 * one table; after reading, it uses that table to put names and keyword sets back. Both directions
 * select programs by m_ProgramMask and share one walk over the named records.
 */
#include "Runtime/Shaders/SerializedShader.h"

#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <vector>


namespace
{
// The slots stored after m_ProgramMask, in stored order, with their names.
const struct
{
    // Index into SerializedPass::m_Programs.
    int slot;
    const char* name;
} kStoredProgramSlots[] = {
    {kProgramSlotVertex, "progVertex"},     {kProgramSlotFragment, "progFragment"},
    {kProgramSlotGeometry, "progGeometry"}, {kProgramSlotHull, "progHull"},
    {kProgramSlotDomain, "progDomain"},
};

const char* const kDefValueNames[4] = {"m_DefValue[0]", "m_DefValue[1]", "m_DefValue[2]", "m_DefValue[3]"};

// Visits every named record of a sub-program in the order the name table is
// built in: vector, matrix, texture and random-write parameters, the constant
// buffers, then each buffer's vectors and matrices, the buffer bindings and
// the buffers.
template<class Visit>
void VisitNamedRecords(SerializedSubProgram& program, Visit&& visit)
{
    // The order of these loops decides which index a new name gets, so changing it changes the
    // written bytes. Reading does not depend on it, as each record carries its own index.
    for (VectorParameter& p : program.m_VectorParams)
        visit(p.m_Name, p.m_NameIndex);
    for (MatrixParameter& p : program.m_MatrixParams)
        visit(p.m_Name, p.m_NameIndex);
    for (TextureParameter& p : program.m_TextureParams)
        visit(p.m_Name, p.m_NameIndex);
    for (UAVParameter& p : program.m_UAVParams)
        visit(p.m_Name, p.m_NameIndex);
    for (SerializedConstantBuffer& cb : program.m_ConstantBuffers)
        visit(cb.m_Name, cb.m_NameIndex);
    // A second loop, so that buffer names come before the names inside them. Buffers A with x and
    // B with y, all new names, are numbered A, B, x, y and not A, x, B, y.
    for (SerializedConstantBuffer& cb : program.m_ConstantBuffers)
    {
        for (VectorParameter& p : cb.m_VectorParams)
            visit(p.m_Name, p.m_NameIndex);
        for (MatrixParameter& p : cb.m_MatrixParams)
            visit(p.m_Name, p.m_NameIndex);
    }
    for (BufferBinding& b : program.m_ConstantBufferBindings)
        visit(b.m_Name, b.m_NameIndex);
    for (BufferBinding& b : program.m_BufferParams)
        visit(b.m_Name, b.m_NameIndex);
}
} // namespace

template<class TransferFunction>
void SerializedTextureProperty::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_DefaultName);
    TRANSFER(m_TexDim);
}
// The template bodies are visible only in this source, so each record is instantiated here for the
// sources that use it.
DOROD_INSTANTIATE_SHADER_RECORD(SerializedTextureProperty)

template<class TransferFunction>
void SerializedProperty::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Name);
    TRANSFER(m_Description);
    TransferShaderVector(transfer, m_Attributes, "m_Attributes");
    TRANSFER(m_Type);
    TRANSFER(m_Flags);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(m_DefValue[i], kDefValueNames[i]);
    TRANSFER(m_DefTexture);
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedProperty)

template<class TransferFunction>
void SerializedProperties::Transfer(TransferFunction& transfer)
{
    TransferShaderVector(transfer, m_Props, "m_Props");
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedProperties)

void SerializedPass::RebuildNameIndices()
{
    // Starting empty drops names no longer used and lets the numbering begin at 0.
    m_NameIndices.clear();
    // Gives a known name its old index and a new one the next free index: the names a, b, a get 0,
    // 1, 0.
    auto indexOf = [this](const core::string& name) {
        auto found = m_NameIndices.find(name);
        if (found != m_NameIndices.end())
            return found->second;
        // Taken before the insertion, when the size equals the next unused index.
        const int32_t index = static_cast<int32_t>(m_NameIndices.size());
        m_NameIndices.emplace(name, index);
        return index;
    };
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        // A mask of 6 has bits 1 and 2 set, so just the vertex and fragment programs are numbered.
        if ((m_ProgramMask & (1u << slot)) == 0)
            continue;
        for (SerializedSubProgram& program : m_Programs[slot].m_SubPrograms)
        {
            VisitNamedRecords(program, [&](const core::string& name, int32_t& nameIndex) { nameIndex = indexOf(name); });
            // The keyword set is the source here and the index list is derived from it, in
            // ascending keyword number and after the parameter names of the same sub-program.
            program.m_KeywordIndices.clear();
            for (int k = 0; k < kMaxShaderKeywords; ++k)
            {
                if (!program.m_KeywordSet.IsEnabled(k))
                    continue;
                // The table holds the keyword's name, not its number k; RestoreNames gets a number
                // back from the name through ShaderKeywordMap.
                const core::string keyword(ShaderKeywordMap::GetName(k), kMemString);
                // Keyword indices are stored in 16 bits, so an index must be below 65536 to
                // survive the cast; record indices have 32.
                program.m_KeywordIndices.push_back(static_cast<uint16_t>(indexOf(keyword)));
            }
        }
    }
}

void SerializedPass::RestoreNames()
{
    // Index to name; should two names share an index, the first in name
    // order answers. A writer numbers the names 0 to count - 1, so those
    // indices are answered from a table of count slots (on the stack for a
    // pass of the usual few names) without a node per name; any other index
    // stored data may hold goes to a map.
    constexpr size_t kLocalNameCount = 64;
    const size_t count = m_NameIndices.size();
    const core::string* localNames[kLocalNameCount];
    std::vector<const core::string*> heapNames;
    const core::string** dense = localNames;
    if (count > kLocalNameCount)
    {
        heapNames.resize(count);
        dense = heapNames.data();
    }
    // Null marks an index no name has. With duplicates or indices outside the range, some of the
    // count slots stay null.
    std::fill(dense, dense + count, nullptr);
    std::map<int32_t, const core::string*> sparse;
    // The tables point at the keys inside m_NameIndices, so that map must not change until the
    // names are copied.
    for (const auto& entry : m_NameIndices)
    {
        // With a at 0, b at 0 and c at 7, count is 3: a takes slot 0, b is passed over, c goes to
        // the map, and indices 1 and 2 find nothing.
        if (entry.second >= 0 && size_t(entry.second) < count)
        {
            if (dense[entry.second] == nullptr)
                dense[entry.second] = &entry.first;
        }
        else
            sparse.emplace(entry.second, &entry.first);
    }
    auto nameOf = [&](int32_t index) -> const core::string* {
        if (index >= 0 && size_t(index) < count)
            return dense[index];
        if (sparse.empty())
            return nullptr;
        auto found = sparse.find(index);
        return found != sparse.end() ? found->second : nullptr;
    };
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        if ((m_ProgramMask & (1u << slot)) == 0)
            continue;
        for (SerializedSubProgram& program : m_Programs[slot].m_SubPrograms)
        {
            VisitNamedRecords(program, [&](core::string& name, int32_t& nameIndex) {
                // An index of -1 means the record has no table entry. It is tested before the
                // lookup, so even a table that held -1 would not rename the record.
                if (nameIndex == -1)
                    return;
                if (const core::string* found = nameOf(nameIndex))
                    name = *found;
            });
            // Cleared first, so that a pass read over older contents does not keep keywords
            // missing from the list.
            program.m_KeywordSet.Reset();
            for (uint16_t keywordIndex : program.m_KeywordIndices)
            {
                if (const core::string* found = nameOf(keywordIndex))
                    program.m_KeywordSet.Enable(ShaderKeywordMap::Create(found->c_str()));
            }
        }
    }
}

template<class TransferFunction>
void SerializedPass::Transfer(TransferFunction& transfer)
{
    // Must come before the first field: it fills the table stored next and also the indices inside
    // the programs stored later. Writing therefore modifies the pass.
    if constexpr (TransferFunction::IsWriting())
        RebuildNameIndices();
    TRANSFER(m_NameIndices);
    TRANSFER(m_Type);
    TRANSFER(m_State);
    TRANSFER(m_ProgramMask);
    // All five programs are transferred whatever m_ProgramMask holds, so the field layout stays
    // the same for every pass.
    for (const auto& stored : kStoredProgramSlots)
        transfer.Transfer(m_Programs[stored.slot], stored.name);
    transfer.Transfer(m_HasInstancingVariant, "m_HasInstancingVariant", kAlignBytesFlag);
    TRANSFER(m_UseName);
    TRANSFER(m_Name);
    TRANSFER(m_TextureName);
    TRANSFER(m_Tags);
    // Must come last, since it needs the table, the mask and the programs together.
    if constexpr (TransferFunction::IsReading())
        RestoreNames();
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedPass)

template<class TransferFunction>
void SerializedSubShader::Transfer(TransferFunction& transfer)
{
    // Each pass restores or rebuilds its names within its own transfer, so nothing is left to do
    // here. Tables are per pass: the same index in two passes can mean different names.
    TransferShaderVector(transfer, m_Passes, "m_Passes");
    TRANSFER(m_Tags);
    TRANSFER(m_LOD);
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedSubShader)

template<class TransferFunction>
void SerializedShaderDependency::Transfer(TransferFunction& transfer)
{
    TRANSFER(from);
    TRANSFER(to);
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedShaderDependency)

template<class TransferFunction>
void SerializedShader::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_PropInfo);
    TransferShaderVector(transfer, m_SubShaders, "m_SubShaders");
    TRANSFER(m_Name);
    TRANSFER(m_CustomEditorName);
    TRANSFER(m_FallbackName);
    TransferShaderVector(transfer, m_Dependencies, "m_Dependencies");
    // Aligned because a single byte ends the record, and what follows must start on a multiple of
    // 4.
    transfer.Transfer(m_DisableNoSubshadersMessage, "m_DisableNoSubshadersMessage", kAlignBytesFlag);
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedShader)
