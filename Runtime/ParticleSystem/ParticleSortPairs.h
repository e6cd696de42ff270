// The particle draw order: pairs of particle index and key, the key a float
// kept by its bit pattern and compared as an unsigned integer. An introsort
// of its own (medians of three or nine, heap sort once its depth budget is
// spent, insertion below 32 pairs) that allocates nothing; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

struct ParticleSortPair
{
    uint32_t index;
    uint32_t key;
};

// Sorts [first, last) by key, largest first (or smallest first); the
// caller passes the pair count as the budget. Not stable.
void SortParticlePairsDescending(ParticleSortPair* first, ParticleSortPair* last, ptrdiff_t budget);
void SortParticlePairsAscending(ParticleSortPair* first, ParticleSortPair* last, ptrdiff_t budget);
