// A two-level segregated fit heap over a caller's memory range: allocation,
// free and resize in constant time, good fit, immediate coalescing.
//
// Block sizes fall into classes: a size below 32 bytes is a class of its own;
// from 32 bytes up, each power of two 2^n is split into 32 classes of
// 2^(n-5) bytes. A request of r bytes is served from the first non-empty
// class whose smallest size is at least tlsf_class_size(r) (good fit, no
// search inside a class); the block is then trimmed to r rounded up to 16
// when the rest can stand as a block of its own.
//
// The heap keeps its control data at the start of the range it is given and
// is not thread-safe: the caller serialises every call on one heap.
#pragma once

#include <cstddef>
#include <cstdint>

struct TLSFHeap;

// Ranges smaller than this are refused.
constexpr size_t kTLSFMinimumHeapSize = 6576;
// Every block's payload starts on this alignment and its size is a multiple of it.
constexpr size_t kTLSFAlignment = 16;
// Bytes of bookkeeping in front of every block.
constexpr size_t kTLSFBlockOverhead = 16;
// The largest block one heap can hand out. A larger range is laid out as
// several blocks, so it is used whole, but no single block exceeds this.
constexpr size_t kTLSFMaxBlockSize = (size_t(1) << 28) - kTLSFAlignment;

// Creates a heap that manages [memory, memory + bytes). Returns null when
// memory is null, when bytes is below kTLSFMinimumHeapSize or when the range
// wraps around the address space. The handle lives inside the range; the
// caller owns the memory and frees it after tlsf_destroy.
TLSFHeap* tlsf_create(void* memory, size_t bytes);
// Ends the heap. No work: the heap holds nothing outside its range.
void tlsf_destroy(TLSFHeap* heap);

// bytes (0 is served as the smallest block) on kTLSFAlignment. Null when the
// heap has no block large enough.
void* tlsf_malloc(TLSFHeap* heap, size_t bytes);
// bytes aligned to align. Null when align is not a power of two or when no
// block can hold the request at that alignment.
void* tlsf_memalign(TLSFHeap* heap, size_t align, size_t bytes);
// Frees a block of this heap; null is ignored.
void tlsf_free(TLSFHeap* heap, void* ptr);
// Resizes ptr to bytes at alignment align, in place when it can, else by
// moving min(old, new) bytes to a new block. Null ptr allocates; bytes 0 frees
// and returns null. On failure returns null and ptr stays valid and unchanged.
void* tlsf_realloc(TLSFHeap* heap, void* ptr, size_t align, size_t bytes);

// The usable size of a block returned by this heap (at least what was asked).
size_t tlsf_block_size(const void* ptr);
// The smallest block size that a request of bytes is served with: the request
// rounded up to kTLSFAlignment and then to the start of its size class.
// Requests that no heap can serve return 0.
size_t tlsf_class_size(size_t bytes);

// Checks the heap's structure: every block lies inside the range and links to
// its neighbours, no two free neighbours were left unmerged, and every free
// block is in the free list of its class with the bitmaps in agreement.
// Returns the number of faults found (0: intact). Damaged blocks are never
// followed outside the range that the heap's control data records; damaged
// control data itself (its marker or block bounds) counts as one fault.
int tlsf_check(const TLSFHeap* heap);

// Visits every block of the heap in address order. The walker may not change
// the heap. Stops at the first block that lies outside the range and then
// returns false; true after a full walk.
typedef void (*TLSFWalker)(void* ptr, size_t size, bool used, void* user);
bool tlsf_walk(const TLSFHeap* heap, TLSFWalker walker, void* user);
