// Software decoding of ASTC texture data (the LDR profile) for the square
// block footprints 4x4, 5x5, 6x6, 8x8, 10x10 and 12x12, into 8-bit RGBA
// (bytes R, G, B, A per pixel, rows first row first). Each block is 16 bytes;
// an illegal encoding decodes to the error colour, opaque magenta
// (255, 0, 255, 255). The texels of a partition whose endpoints use an HDR
// mode, which this profile does not decode, get the error colour as 16-bit
// endpoints (0xFF00 a channel): 254, 0, 254, 254.
//
// Everything here is a pure function over caller-owned buffers and may run on
// any thread; the only shared state is the decoder's tables, built once by
// InitializeASTCDecoder (the decode calls make sure of it themselves). No
// input, however malformed, makes a call read outside the given data.
#pragma once

#include <cstddef>
#include <cstdint>

enum
{
    kASTCBlockBytes = 16,
    kASTCMaxBlockSize = 12
};

// Builds the decoder's quantisation and partition tables once. Cheap after the
// first call; safe to call from any thread at any time.
void InitializeASTCDecoder();

// The decoder's report of an internal inconsistency: prints
// "ASTCenc: Internal error: File=<file> Line=<line>" on the console and
// returns; decoding goes on.
void ASTCErrorHook(const char* file, int line);

// True for the block sizes decoded here: 4, 5, 6, 8, 10 and 12.
bool IsSupportedASTCBlockSize(int blockSize);

// The bytes of an image of width x height texels in blockSize x blockSize
// blocks: ceil(width / blockSize) x ceil(height / blockSize) x 16. Zero for an
// unsupported block size or a negative size.
size_t ComputeASTCImageBytes(int width, int height, int blockSize);

// Decodes one 16-byte block of blockSize x blockSize texels into dest: rows of
// blockSize x 4 bytes, destRowBytes apart. Returns true for a legal encoding,
// false when the block decoded to the error colour. An unsupported block size
// writes nothing, logs an error and returns false.
bool DecompressASTCBlock(const uint8_t* block, int blockSize, uint8_t* dest, size_t destRowBytes);

// Decodes an image of width x height texels, stored as blocks of blockSize x
// blockSize row by row (the last column and row of blocks may reach past the
// image), into a destination of destWidth x destHeight RGBA pixels (rows of
// destWidth x 4 bytes). Writes only the min(width, destWidth) x
// min(height, destHeight) pixels at the top left; the rest of the destination
// is left as it was. A size of 0 decodes nothing and returns true.
//
// Returns false with an error logged and nothing written for an unsupported
// block size, a negative size, or a source of fewer than
// ComputeASTCImageBytes bytes. Illegal blocks decode to the error colour; one
// warning per call counts them.
bool DecompressASTCImage(const uint8_t* source, size_t sourceBytes, int width, int height, int blockSize,
                         uint8_t* dest, int destWidth, int destHeight);
