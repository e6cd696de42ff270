/*
 * Builds GL function tables whose entries either count and forward each call or give answers
 * chosen by a test. A plain function with a GL signature can carry no object, so these entries
 * find their table through one of two file-level pointers, which a table's constructor sets and
 * its destructor clears if it is still the one named. The counting table is filled once, in its
 * constructor. The fault table starts as a copy of its base and takes in a fake when the matching
 * setter is called. The lookup is the exception: it gets its table through the user argument.
 */
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"

#include <cstring>

namespace
{
CountingFunctionTableGLES* s_ActiveCountingTableGLES = nullptr;
FaultFunctionTableGLES* s_ActiveFaultTableGLES = nullptr;

template <int Slot, class Pointer>
struct CountingThunkGLES;

// Takes the slot's function pointer type apart so that Call has exactly that signature and its
// address fits the slot without a cast. The slot number is a template argument, so two slots of
// the same type still get separate functions and separate counts.
template <int Slot, class Result, class... Arguments>
struct CountingThunkGLES<Slot, Result (*)(Arguments...)>
{
    static Result Call(Arguments... arguments)
    {
        CountingFunctionTableGLES& table = *s_ActiveCountingTableGLES;
        ++table.m_Counts[Slot];
        // m_Forward holds untyped pointers; the cast restores the type the slot was declared with.
        // Returning the call directly also works where Result is void.
        return reinterpret_cast<Result (*)(Arguments...)>(table.m_Forward[Slot])(arguments...);
    }
};

GLenum FaultGetErrorGLES()
{
    FaultFunctionTableGLES& table = *s_ActiveFaultTableGLES;
    if (!table.m_Errors.empty())
    {
        const GLenum error = table.m_Errors.front();
        table.m_Errors.pop_front();
        return error;
    }
    return table.m_Base.glGetError != nullptr ? table.m_Base.glGetError() : GL_NO_ERROR;
}

const GLubyte* FaultGetStringGLES(GLenum name)
{
    FaultFunctionTableGLES& table = *s_ActiveFaultTableGLES;
    // The answer points into m_ExtensionText, so it is valid until the next SetExtensions or the
    // table's end.
    if (name == GL_EXTENSIONS && table.m_HasExtensions)
        return reinterpret_cast<const GLubyte*>(table.m_ExtensionText.c_str());
    return table.m_Base.glGetString != nullptr ? table.m_Base.glGetString(name) : nullptr;
}

const GLubyte* FaultGetStringiGLES(GLenum name, GLuint index)
{
    FaultFunctionTableGLES& table = *s_ActiveFaultTableGLES;
    // An index past the list answers null and does not fall through to base, which would mix the
    // driver's names into the test's list.
    if (name == GL_EXTENSIONS && table.m_HasExtensions)
        return index < table.m_ExtensionNames.size()
                   ? reinterpret_cast<const GLubyte*>(table.m_ExtensionNames[index].c_str())
                   : nullptr;
    return table.m_Base.glGetStringi != nullptr ? table.m_Base.glGetStringi(name, index) : nullptr;
}

void FaultGetIntegervGLES(GLenum name, GLint* data)
{
    FaultFunctionTableGLES& table = *s_ActiveFaultTableGLES;
    if (name == GL_NUM_EXTENSIONS && table.m_HasExtensions)
    {
        *data = static_cast<GLint>(table.m_ExtensionNames.size());
        return;
    }
    if (table.m_Base.glGetIntegerv != nullptr)
        table.m_Base.glGetIntegerv(name, data);
}

void FaultGetShaderivGLES(GLuint shader, GLenum name, GLint* data)
{
    FaultFunctionTableGLES& table = *s_ActiveFaultTableGLES;
    // The length alone is faked; compile status and the other queries still come from base.
    if (name == GL_INFO_LOG_LENGTH)
        *data = 0;
    else if (table.m_Base.glGetShaderiv != nullptr)
        table.m_Base.glGetShaderiv(shader, name, data);
}

void FaultGetProgramivGLES(GLuint program, GLenum name, GLint* data)
{
    FaultFunctionTableGLES& table = *s_ActiveFaultTableGLES;
    if (name == GL_INFO_LOG_LENGTH)
        *data = 0;
    else if (table.m_Base.glGetProgramiv != nullptr)
        table.m_Base.glGetProgramiv(program, name, data);
}

void FaultEmptyInfoLogGLES(GLuint, GLsizei bufferSize, GLsizei* length, GLchar* log)
{
    if (length != nullptr)
        *length = 0;
    // The terminator is written only where the buffer has room for it.
    if (log != nullptr && bufferSize > 0)
        log[0] = '\0';
}

void* FaultLookupGLES(const char* name, const char* extension, const FunctionTableGLES&, int, void* user)
{
    FaultFunctionTableGLES& table = *static_cast<FaultFunctionTableGLES*>(user);
    // Noted before the search, so names that end in null are listed too.
    table.m_Asked.emplace_back(name, extension != nullptr ? extension : "");
    const int slot = FindFunctionSlotGLES(name);
    // A slot's name ends here: once removed it answers null, even if Export was given an entry of
    // the same name.
    if (slot >= 0)
        return table.Table().GetSlot(slot);
    for (const std::pair<std::string, void*>& entry : table.m_Exports)
    {
        if (entry.first == name)
            return entry.second;
    }
    return nullptr;
}
} // namespace

CountingFunctionTableGLES::CountingFunctionTableGLES(const FunctionTableGLES& real) : m_Forward{}, m_Counts{}
{
    for (int slot = 0; slot < kGLESSlotCount; ++slot)
        m_Forward[slot] = real.GetSlot(slot);
// DOROD_GLES_FUNCTION_SLOTS expands one of these two macros for each slot. Keeping null as null
// lets callers that test for a missing function decide as they would with the real table.
#define DOROD_GLES_SLOT(name, type) \
    m_Table.name = real.name != nullptr ? &CountingThunkGLES<kGLESSlot_##name, type>::Call : nullptr;
#define DOROD_GLES_UNFILLED_SLOT(member, type) \
    m_Table.member = real.member != nullptr ? &CountingThunkGLES<kGLESSlot_##member, type>::Call : nullptr;
    DOROD_GLES_FUNCTION_SLOTS
#undef DOROD_GLES_SLOT
#undef DOROD_GLES_UNFILLED_SLOT
    s_ActiveCountingTableGLES = this;
}

CountingFunctionTableGLES::~CountingFunctionTableGLES()
{
    // A table made later may own the pointer by now; the end of the older one must not take it
    // away.
    if (s_ActiveCountingTableGLES == this)
        s_ActiveCountingTableGLES = nullptr;
}

uint32_t CountingFunctionTableGLES::Total() const
{
    uint32_t total = 0;
    for (uint32_t count : m_Counts)
        total += count;
    return total;
}

void CountingFunctionTableGLES::Reset()
{
    for (uint32_t& count : m_Counts)
        count = 0;
}

FaultFunctionTableGLES::FaultFunctionTableGLES(const FunctionTableGLES& base) : m_Base(base), m_Table(base)
{
    s_ActiveFaultTableGLES = this;
}

FaultFunctionTableGLES::~FaultFunctionTableGLES()
{
    if (s_ActiveFaultTableGLES == this)
        s_ActiveFaultTableGLES = nullptr;
}

void FaultFunctionTableGLES::QueueErrors(const std::vector<uint32_t>& errors)
{
    // Appended, so a queue of two errors followed by a call with one more answers the three in
    // that order.
    m_Errors.insert(m_Errors.end(), errors.begin(), errors.end());
    m_Table.glGetError = FaultGetErrorGLES;
}

void FaultFunctionTableGLES::SetExtensions(const char* text)
{
    m_HasExtensions = true;
    m_ExtensionText = text != nullptr ? text : "";
    m_ExtensionNames.clear();
    // Splits at single spaces and drops empty pieces. For "a  b" with two spaces: start 0 finds
    // the space at 1 and stores "a"; start 2 finds one at 2 and stores nothing; start 3 finds
    // none, takes end 4 and stores "b"; start 5 is past the size of 4 and ends the loop.
    size_t start = 0;
    while (start <= m_ExtensionText.size())
    {
        size_t end = m_ExtensionText.find(' ', start);
        if (end == std::string::npos)
            end = m_ExtensionText.size();
        if (end > start)
            m_ExtensionNames.push_back(m_ExtensionText.substr(start, end - start));
        start = end + 1;
    }
    // The three are replaced together so that the single string, the count and the indexed names
    // describe the same list.
    m_Table.glGetString = FaultGetStringGLES;
    m_Table.glGetStringi = FaultGetStringiGLES;
    m_Table.glGetIntegerv = FaultGetIntegervGLES;
}

void FaultFunctionTableGLES::SetEmptyInfoLogs()
{
    m_Table.glGetShaderiv = FaultGetShaderivGLES;
    m_Table.glGetProgramiv = FaultGetProgramivGLES;
    m_Table.glGetShaderInfoLog = FaultEmptyInfoLogGLES;
    m_Table.glGetProgramInfoLog = FaultEmptyInfoLogGLES;
}

ProcLookupGLES FaultFunctionTableGLES::AsLookup()
{
    // The lookup keeps a bare pointer to this table, which must outlive it.
    return ProcLookupGLES{FaultLookupGLES, this};
}
