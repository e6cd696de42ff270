// The class library's unstable introspective sort, as List`1.Sort runs it:
// quicksort with a median-of-three pivot, heap sort once the recursion is
// deeper than 2 * log2(n), insertion sort for ranges of up to 16 items.
//
// compare(a, b) answers a negative number when a goes before b, as a
// System.Comparison`1 does. Whatever it answers (inconsistent, random,
// throwing), the sort reads and writes data[0..count) only, ends after a
// bounded number of comparisons, and moves items by swaps alone, so that the
// range stays a permutation of what it held even when compare throws midway.
// Every scan is bounded by its range, never by a pivot acting as a sentinel.
//
// Threads: whatever the caller's; nothing is shared.
#pragma once

#include <cstdint>
#include <utility>

namespace vo
{
namespace sort_detail
{
constexpr int32_t kInsertionSortLimit = 16;

template <class T> inline void SwapItems(T* data, int32_t i, int32_t j)
{
    if (i != j)
    {
        T t = data[i];
        data[i] = data[j];
        data[j] = t;
    }
}

template <class T, class Compare> inline void SwapIfGreater(T* data, Compare& compare, int32_t i, int32_t j)
{
    if (i != j && compare(data[i], data[j]) > 0)
        SwapItems(data, i, j);
}

// lo..hi inclusive.
template <class T, class Compare> void InsertionSort(T* data, Compare& compare, int32_t lo, int32_t hi)
{
    for (int32_t i = lo + 1; i <= hi; ++i)
        for (int32_t j = i; j > lo && compare(data[j], data[j - 1]) < 0; --j)
            SwapItems(data, j, j - 1);
}

// Sifts the heap node i (1-based over lo..lo+n-1) down.
template <class T, class Compare> void DownHeap(T* data, Compare& compare, int32_t i, int32_t n, int32_t lo)
{
    while (i <= n / 2)
    {
        int32_t child = 2 * i;
        if (child < n && compare(data[lo + child - 1], data[lo + child]) < 0)
            ++child;
        if (!(compare(data[lo + i - 1], data[lo + child - 1]) < 0))
            break;
        SwapItems(data, lo + i - 1, lo + child - 1);
        i = child;
    }
}

template <class T, class Compare> void HeapSort(T* data, Compare& compare, int32_t lo, int32_t hi)
{
    int32_t n = hi - lo + 1;
    for (int32_t i = n / 2; i >= 1; --i)
        DownHeap(data, compare, i, n, lo);
    for (int32_t i = n; i > 1; --i)
    {
        SwapItems(data, lo, lo + i - 1);
        DownHeap(data, compare, 1, i - 1, lo);
    }
}

// Partitions lo..hi (at least 4 items) around the median of its first,
// middle and last items; answers the pivot's final index, which lies in
// lo+1..hi-1, so both remaining parts are smaller than the range.
template <class T, class Compare> int32_t PickPivotAndPartition(T* data, Compare& compare, int32_t lo, int32_t hi)
{
    int32_t mid = lo + (hi - lo) / 2;
    SwapIfGreater(data, compare, lo, mid);
    SwapIfGreater(data, compare, lo, hi);
    SwapIfGreater(data, compare, mid, hi);
    SwapItems(data, mid, hi - 1);
    const T pivot = data[hi - 1];
    int32_t left = lo;
    int32_t right = hi - 1;
    while (left < right)
    {
        while (left < hi - 1)
        {
            ++left;
            if (!(compare(data[left], pivot) < 0))
                break;
        }
        while (right > lo)
        {
            --right;
            if (!(compare(pivot, data[right]) < 0))
                break;
        }
        if (left >= right)
            break;
        SwapItems(data, left, right);
    }
    SwapItems(data, left, hi - 1);
    return left;
}

template <class T, class Compare> void IntroSort(T* data, Compare& compare, int32_t lo, int32_t hi, int32_t depthLimit)
{
    while (hi > lo)
    {
        int32_t size = hi - lo + 1;
        if (size <= kInsertionSortLimit)
        {
            if (size == 2)
                SwapIfGreater(data, compare, lo, hi);
            else if (size == 3)
            {
                SwapIfGreater(data, compare, lo, hi - 1);
                SwapIfGreater(data, compare, lo, hi);
                SwapIfGreater(data, compare, hi - 1, hi);
            }
            else
                InsertionSort(data, compare, lo, hi);
            return;
        }
        if (depthLimit == 0)
        {
            HeapSort(data, compare, lo, hi);
            return;
        }
        --depthLimit;
        int32_t p = PickPivotAndPartition(data, compare, lo, hi);
        IntroSort(data, compare, p + 1, hi, depthLimit);
        hi = p - 1;
    }
}
} // namespace sort_detail

// Sorts data[0..count) by compare (see the top of this file).
template <class T, class Compare> void IntrospectiveSort(T* data, int32_t count, Compare compare)
{
    if (data == nullptr || count < 2)
        return;
    int32_t log2 = 0;
    for (uint32_t n = static_cast<uint32_t>(count); n > 1; n >>= 1)
        ++log2;
    sort_detail::IntroSort(data, compare, 0, count - 1, 2 * (log2 + 1));
}
} // namespace vo
