/*
 * Compares two key sets and keeps a key vector in order at every change. SortedHashDiff tries the
 * content hashes first and walks both arrays only when these differ. The vector's three methods
 * share one binary search, whose result counts as a hit only after a test for equality.
 */
#include "Runtime/GI/Enlighten/SortedHashArray.h"

size_t SortedHashDiff(SortedHashKeyArray& self, SortedHashKeyArray& other, SortedHashDiffResult& out)
{
    if (self.GetContentHash() == other.GetContentHash())
        return 0;
    // The merge below needs both sides in order and free of duplicates.
    self.Sort();
    other.Sort();
    const Hash128* a = self.begin();
    const Hash128* aEnd = self.end();
    const Hash128* b = other.begin();
    const Hash128* bEnd = other.end();
    const Hash128Less less;
    // With self {1, 2} and other {2, 3}, 1 goes to removed, 2 is passed on both sides, and the
    // tail loop puts 3 in added.
    while (a != aEnd && b != bEnd)
    {
        if (less(*a, *b))
            out.removed.push_back(*a++);
        else if (less(*b, *a))
            out.added.push_back(*b++);
        else
        {
            ++a;
            ++b;
        }
    }
    for (; a != aEnd; ++a)
        out.removed.push_back(*a);
    for (; b != bEnd; ++b)
        out.added.push_back(*b);
    return out.added.size() + out.removed.size();
}

namespace
{
const Hash128* SortedHashVectorLowerBound(const Hash128* first, const Hash128* last, const Hash128& key)
{
    return std::lower_bound(first, last, key, Hash128Less());
}
} // namespace

std::pair<Hash128*, bool> SortedHashVector::Insert(const Hash128& key)
{
    const size_t at = size_t(SortedHashVectorLowerBound(m_Keys.begin(), m_Keys.end(), key) - m_Keys.begin());
    if (at < m_Keys.size() && SortedHashKeysEqual(m_Keys[at], key))
        return std::make_pair(&m_Keys[at], false);
    // Inserting at the lower bound keeps the order without a sort.
    Hash128* inserted = m_Keys.insert(m_Keys.begin() + at, key);
    return std::make_pair(inserted, true);
}

bool SortedHashVector::Erase(const Hash128& key)
{
    const Hash128* found = SortedHashVectorLowerBound(m_Keys.begin(), m_Keys.end(), key);
    if (found == m_Keys.end() || !SortedHashKeysEqual(*found, key))
        return false;
    m_Keys.erase(m_Keys.begin() + (found - m_Keys.begin()));
    return true;
}

bool SortedHashVector::Contains(const Hash128& key) const
{
    const Hash128* found = SortedHashVectorLowerBound(m_Keys.begin(), m_Keys.end(), key);
    return found != m_Keys.end() && SortedHashKeysEqual(*found, key);
}
