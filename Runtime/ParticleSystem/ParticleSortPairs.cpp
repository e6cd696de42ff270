/*
 * Sorts key pairs in place by quicksort, with two fallbacks. Ranges of up to 31 pairs go to
 * insertion sort, and a longer range whose partition budget is used up goes to heap sort, which
 * bounds the cost of badly split input. Both entry points run the same template and differ only in
 * its direction. Pairs with equal keys may change their relative order.
 */
#include "Runtime/ParticleSystem/ParticleSortPairs.h"

#include <utility>

namespace
{
// Ranges of at most this many pairs are insertion-sorted.
constexpr ptrdiff_t kInsertionLimit = 31;

// The strict comparison in Before decides the order everywhere; equal keys belong before neither,
// which the scans and the insertion loop rely on to stop.
template <bool kDescending>
struct PairOrder
{
    // Whether a belongs before b.
    static bool Before(const ParticleSortPair& a, const ParticleSortPair& b)
    {
        return kDescending ? a.key > b.key : a.key < b.key;
    }
    // Returns a pointer to the pair, not a copy, so the caller can swap it. Ascending keys 5, 1, 9
    // yield the first.
    static ParticleSortPair* Median(ParticleSortPair* a, ParticleSortPair* b, ParticleSortPair* c)
    {
        if (Before(*a, *b))
            return Before(*b, *c) ? b : (Before(*a, *c) ? c : a);
        return Before(*a, *c) ? a : (Before(*b, *c) ? c : b);
    }

    static void InsertionSort(ParticleSortPair* first, ParticleSortPair* last)
    {
        for (ParticleSortPair* i = first + 1; i < last; ++i)
        {
            const ParticleSortPair value = *i;
            ParticleSortPair* j = i;
            for (; j > first && Before(value, j[-1]); --j)
                *j = j[-1];
            *j = value;
        }
    }

    // Sifts the pair at hole down a heap of n pairs whose top belongs last.
    static void SiftDown(ParticleSortPair* heap, ptrdiff_t hole, ptrdiff_t n)
    {
        const ParticleSortPair value = heap[hole];
        for (;;)
        {
            ptrdiff_t child = 2 * hole + 1;
            if (child >= n)
                break;
            // Follows the child that belongs later, so that it may rise above its sibling.
            if (child + 1 < n && Before(heap[child], heap[child + 1]))
                ++child;
            if (!Before(value, heap[child]))
                break;
            heap[hole] = heap[child];
            hole = child;
        }
        heap[hole] = value;
    }

    static void HeapSort(ParticleSortPair* first, ParticleSortPair* last)
    {
        const ptrdiff_t n = last - first;
        // Starts at the last pair that has a child: with 40 pairs that is index 19, whose child is
        // 39.
        for (ptrdiff_t i = n / 2; i-- > 0;)
            SiftDown(first, i, n);
        for (ptrdiff_t end = n - 1; end > 0; --end)
        {
            std::swap(first[0], first[end]);
            SiftDown(first, 0, end);
        }
    }

    static void Sort(ParticleSortPair* first, ParticleSortPair* last, ptrdiff_t budget)
    {
        while (last - first > kInsertionLimit && budget >= 1)
        {
            const ptrdiff_t m = (last - first) - 1;
            ParticleSortPair* middle = first + m / 2;
            ParticleSortPair* final = first + m;
            ParticleSortPair* median;
            if (m > 64)
            {
                // Longer ranges take a median of three medians. With m = 80, d is 10 and every
                // tenth pair from 0 to 80 is probed.
                const ptrdiff_t d = m / 8;
                median = Median(Median(first, first + d, first + 2 * d), Median(middle - d, middle, middle + d),
                                Median(final - 2 * d, final - d, final));
            }
            else
                median = Median(first, middle, final);
            std::swap(*median, *final);

            // Pairs that belong before the pivot gather on the left, those
            // after it on the right; equal keys stop both scans.
            const ParticleSortPair pivot = *final;
            ParticleSortPair* i = first;
            ParticleSortPair* j = final - 1;
            for (;;)
            {
                while (i < final && Before(*i, pivot))
                    ++i;
                while (j > i && Before(pivot, *j))
                    --j;
                if (i >= j)
                    break;
                std::swap(*i, *j);
                ++i;
                --j;
            }
            // The pair at i does not belong before the pivot, so it may move to the end while the
            // pivot takes its final place.
            std::swap(*i, *final);

            // Each partition leaves about three quarters of the budget: 100, 75, 55 and so on down
            // to 0.
            budget = budget / 2 + budget / 4;
            ParticleSortPair* rightFirst = i + 1;
            // Recursing into the smaller side and looping on the larger keeps the recursion depth
            // logarithmic. The smaller side gets a new budget equal to its length.
            if (i - first < last - rightFirst)
            {
                Sort(first, i, i - first);
                first = rightFirst;
            }
            else
            {
                Sort(rightFirst, last, last - rightFirst);
                last = i;
            }
        }
        if (last - first > kInsertionLimit)
            HeapSort(first, last);
        else if (last - first >= 2)
            InsertionSort(first, last);
    }
};
} // namespace

// The range excludes last, and a null or empty one is left alone. A budget below 1 sends more than
// 31 pairs straight to heap sort.
void SortParticlePairsDescending(ParticleSortPair* first, ParticleSortPair* last, ptrdiff_t budget)
{
    if (first != nullptr && last > first)
        PairOrder<true>::Sort(first, last, budget);
}

void SortParticlePairsAscending(ParticleSortPair* first, ParticleSortPair* last, ptrdiff_t budget)
{
    if (first != nullptr && last > first)
        PairOrder<false>::Sort(first, last, budget);
}
