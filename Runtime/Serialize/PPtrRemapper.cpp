#include "Runtime/Serialize/PPtrRemapper.h"

PPtrRemapper::PPtrRemapper(GenerateIDFunctor& functor, uint32_t flags, bool writeBack)
    : TransferBase(flags)
    , m_Functor(functor)
    , m_MetaFlagStack(kMemSerialization)
    , m_MetaFlags(0)
    , m_WriteBack(writeBack)
{
    m_MetaFlagStack.push_back(0);
}

void PPtrRemapper::PushMetaFlag(uint32_t flags)
{
    m_MetaFlags |= flags;
    m_MetaFlagStack.push_back(m_MetaFlags);
}

void PPtrRemapper::PopMetaFlag()
{
    // An unbalanced pop keeps the bottom entry rather than emptying the stack.
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.pop_back();
    m_MetaFlags = m_MetaFlagStack.back();
}
