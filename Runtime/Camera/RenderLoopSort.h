// The sort of every render loop's draw records: an introsort with insertion
// sort below 32 elements, the median of three (the ninther above 65
// elements) as pivot, a depth limit that falls back to heap sort, and scans
// that never leave the range, so that a comparison which is not a strict
// weak order (NaN distances) still gives a permutation of the input. Not
// stable. The sort job runs it on a worker thread for a loop.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Threads/JobSystem.h"

#include <cstddef>
#include <new>
#include <utility>

namespace RenderLoopSortDetail
{
constexpr ptrdiff_t kInsertionSortLimit = 31;

// The index of the median of a[i], a[j], a[k].
template <class T, class Less>
ptrdiff_t MedianOfThree(T* a, ptrdiff_t i, ptrdiff_t j, ptrdiff_t k, Less& less)
{
    if (less(a[i], a[j]))
    {
        if (less(a[j], a[k]))
            return j;
        return less(a[i], a[k]) ? k : i;
    }
    if (less(a[i], a[k]))
        return i;
    return less(a[j], a[k]) ? k : j;
}

template <class T, class Less>
void InsertionSort(T* a, ptrdiff_t n, Less& less)
{
    for (ptrdiff_t i = 1; i < n; ++i)
    {
        if (!less(a[i], a[i - 1]))
            continue;
        T value = std::move(a[i]);
        ptrdiff_t j = i;
        do
        {
            a[j] = std::move(a[j - 1]);
            --j;
        } while (j > 0 && less(value, a[j - 1]));
        a[j] = std::move(value);
    }
}

template <class T, class Less>
void SiftDown(T* a, ptrdiff_t root, ptrdiff_t end, Less& less)
{
    for (;;)
    {
        ptrdiff_t child = 2 * root + 1;
        if (child >= end)
            return;
        if (child + 1 < end && less(a[child], a[child + 1]))
            ++child;
        if (!less(a[root], a[child]))
            return;
        std::swap(a[root], a[child]);
        root = child;
    }
}

template <class T, class Less>
void HeapSort(T* a, ptrdiff_t n, Less& less)
{
    for (ptrdiff_t start = (n - 2) / 2; start >= 0; --start)
        SiftDown(a, start, n, less);
    for (ptrdiff_t end = n - 1; end > 0; --end)
    {
        std::swap(a[0], a[end]);
        SiftDown(a, 0, end, less);
    }
}

// Moves the chosen pivot to the last place, partitions around it and
// answers its final index.
template <class T, class Less>
ptrdiff_t Partition(T* a, ptrdiff_t n, Less& less)
{
    const ptrdiff_t last = n - 1;
    const ptrdiff_t middle = last / 2;
    ptrdiff_t pivot;
    if (last > 64)
    {
        const ptrdiff_t e = last / 8;
        const ptrdiff_t m0 = MedianOfThree(a, 0, e, 2 * e, less);
        const ptrdiff_t m1 = MedianOfThree(a, middle - e, middle, middle + e, less);
        const ptrdiff_t m2 = MedianOfThree(a, last - 2 * e, last - e, last, less);
        pivot = MedianOfThree(a, m0, m1, m2, less);
    }
    else
        pivot = MedianOfThree(a, 0, middle, last, less);
    if (pivot != last)
        std::swap(a[pivot], a[last]);

    ptrdiff_t left = 0;
    while (left < last && less(a[left], a[last]))
        ++left;
    ptrdiff_t right = last - 1;
    while (right > 0 && less(a[last], a[right]))
        --right;
    while (left < right)
    {
        std::swap(a[left], a[right]);
        ++left;
        while (left < last && less(a[left], a[last]))
            ++left;
        --right;
        while (right > 0 && less(a[last], a[right]))
            --right;
    }
    if (left != last)
        std::swap(a[left], a[last]);
    return left;
}
} // namespace RenderLoopSortDetail

// Sorts [first, last) by less(a, b) ("a before b"). depthLimit is the number
// of partition levels the range being iterated may still take, shrinking to
// three quarters per level; the loops pass the element count.
template <class T, class Less>
void RenderLoopSort(T* first, T* last, ptrdiff_t depthLimit, Less less)
{
    using namespace RenderLoopSortDetail;
    ptrdiff_t n = last - first;
    while (n > kInsertionSortLimit && depthLimit > 0)
    {
        const ptrdiff_t pivot = Partition(first, n, less);
        depthLimit = depthLimit / 2 + depthLimit / 4;
        const ptrdiff_t leftCount = pivot;
        const ptrdiff_t rightCount = n - pivot - 1;
        if (leftCount < rightCount)
        {
            RenderLoopSort(first, first + leftCount, leftCount, less);
            first += pivot + 1;
            n = rightCount;
        }
        else
        {
            RenderLoopSort(first + pivot + 1, first + n, rightCount, less);
            n = leftCount;
        }
    }
    if (n > kInsertionSortLimit)
        HeapSort(first, n, less);
    else if (n >= 2)
        InsertionSort(first, n, less);
}

// The sort job's argument block, from the temporary job allocator; the job
// frees it. distanceSort is the loop's note of whether the comparison reads
// the distances.
template <class T, class Less>
struct RenderLoopSortJobData
{
    T* first;
    T* last;
    size_t count;
    Less less;
    bool distanceSort;
};

template <class T, class Less>
void RenderLoopSortJob(void* userData)
{
    RenderLoopSortJobData<T, Less>* data = static_cast<RenderLoopSortJobData<T, Less>*>(userData);
    RenderLoopSort(data->first, data->last, ptrdiff_t(data->count), data->less);
    data->~RenderLoopSortJobData<T, Less>();
    MemoryFree(data, kMemTempJobAlloc);
}

// Schedules the sort of [first, last) as a job after dependency (when
// valid) and answers its fence. When the argument block cannot be had the
// range is sorted here instead, and the fence stays empty. The records must
// stay in place until the fence is waited for.
template <class T, class Less>
JobGroupHandle ScheduleRenderLoopSort(T* first, T* last, Less less, bool distanceSort,
                                      const JobGroupHandle& dependency = JobGroupHandle())
{
    JobGroupHandle fence;
    void* memory = MemoryAllocate(sizeof(RenderLoopSortJobData<T, Less>), alignof(RenderLoopSortJobData<T, Less>),
                                  kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        if (dependency.IsValid())
        {
            JobGroupHandle wait = dependency;
            WaitForJobGroup(wait);
        }
        RenderLoopSort(first, last, last - first, less);
        return fence;
    }
    RenderLoopSortJobData<T, Less>* data =
        new (memory) RenderLoopSortJobData<T, Less>{first, last, size_t(last - first), less, distanceSort};
    if (dependency.IsValid())
        ScheduleJobAfter(fence, &RenderLoopSortJob<T, Less>, data, dependency);
    else
        ScheduleJob(fence, &RenderLoopSortJob<T, Less>, data);
    return fence;
}
