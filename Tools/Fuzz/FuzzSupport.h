// What every fuzz target shares: the engine start-up it needs before the first
// input, a check that stops the program the way a sanitizer finding does, and
// the splitting of one input into NUL-terminated pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Starts the engine's memory the way the player does (main thread recorded,
// then its allocators) and silences the console, once per process; later
// calls do nothing. The console stays on when DOROD_FUZZ_LOG is set in the
// environment, which helps when a corpus file is looked at by hand. Call it
// first in LLVMFuzzerTestOneInput. Main thread.
void EnsureFuzzEnvironment();

// A failed property of the reader under test: prints what failed and aborts,
// so that libFuzzer keeps the input as a crash and a replay test fails.
[[noreturn]] void FuzzCheckFailed(const char* condition, const char* file, int line);
#define DOROD_FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : FuzzCheckFailed(#condition, __FILE__, __LINE__))

// The input cut at every NUL byte into pieces, each copied into its own buffer
// of exactly its length plus a terminator, so that a read past a piece's end
// is a sanitizer finding. An input without NUL is one piece; an empty input
// gives one empty piece.
class FuzzPieces
{
public:
    FuzzPieces(const uint8_t* data, size_t size);
    ~FuzzPieces();
    FuzzPieces(const FuzzPieces&) = delete;
    FuzzPieces& operator=(const FuzzPieces&) = delete;

    size_t Count() const { return m_Pieces.size(); }
    char* Piece(size_t index) const { return m_Pieces[index]; }
    size_t Length(size_t index) const { return m_Lengths[index]; }
    // The piece, or the empty text past the last one.
    const char* PieceOrEmpty(size_t index) const { return index < m_Pieces.size() ? m_Pieces[index] : ""; }

private:
    std::vector<char*> m_Pieces;
    std::vector<size_t> m_Lengths;
};
