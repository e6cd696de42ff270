// The vertex loops, written once over the instruction-set layer `isa` that the
// including source defines (isa::Matrix, isa::LoadMatrix, isa::TransformPoint,
// isa::TransformDirection, isa::TransformTangent, isa::SelectXYZ). Included by
// the two VertexLoops sources only; everything is internal to each of them.
//
// Every vertex but the last is written with 16-byte stores that spill into the
// field after them; that field (or the next vertex) is written afterwards and
// covers the spill. Wide loads of a record that is not the last stay within
// the span that ends at the last record's final byte. The last vertex is read
// and written with exact-size loads and stores, so that nothing past the end
// of an input or of the output is touched.

namespace
{
template <bool Last>
inline void StoreXYZ(uint8_t* p, __m128 v)
{
    if constexpr (Last)
        simd::Store3(p, v);
    else
        simd::Store4(p, v);
}

template <int K, bool Last>
inline void CopyExtraWords(const uint8_t* extra, uint8_t* out)
{
    if constexpr (K == 0)
        return;
    else if constexpr (!Last && K <= 4)
        simd::Store4(out, simd::Load4(extra));
    else if constexpr (K == 5)
    {
        // Two overlapping 16-byte moves cover exactly the 20 bytes.
        simd::Store4(out, simd::Load4(extra));
        simd::Store4(out + 4, simd::Load4(extra + 4));
    }
    else if constexpr (K == 1)
        simd::Store1(out, simd::Load1(extra));
    else if constexpr (K == 2)
        simd::Store2(out, simd::Load2(extra));
    else if constexpr (K == 3)
        simd::Store3(out, simd::Load3(extra));
    else
        simd::Store4(out, simd::Load4(extra));
}

template <int Family, int K, bool Last>
inline void MeshVertex(const isa::Matrix& m, const uint8_t* in, const uint8_t* extra, const uint8_t* tangent, uint8_t* out)
{
    constexpr int kExtraOffset = Family == 0 ? 12 : 24;
    constexpr int kTangentOffset = kExtraOffset + 4 * K;
    StoreXYZ<Last>(out, isa::TransformPoint<Last>(m, in));
    if constexpr (Family >= 1)
        StoreXYZ<Last>(out + 12, isa::TransformDirection<Last>(m, in + 12));
    CopyExtraWords<K, Last>(extra, out + kExtraOffset);
    if constexpr (Family == 2)
        simd::Store4(out + kTangentOffset, isa::TransformTangent(m, tangent));
}

template <int Family, int K>
void MeshLoopBody(const MeshLoopArgs& a)
{
    constexpr ptrdiff_t kOutStride = (Family == 0 ? 12 : 24) + 4 * K + (Family == 2 ? 16 : 0);
    const isa::Matrix m = isa::LoadMatrix(a.matrix);
    // Locals, so that the stores through out need not be assumed to change them.
    const uint8_t* in = a.in;
    const uint8_t* extra = a.extra;
    const uint8_t* tangent = a.tangent;
    uint8_t* out = a.out;
    const ptrdiff_t inStride = a.inStride;
    const size_t count = a.count;
    for (size_t i = 1; i < count; ++i)
    {
        MeshVertex<Family, K, false>(m, in, extra, tangent, out);
        in += inStride;
        if constexpr (K > 0)
            extra += inStride;
        if constexpr (Family == 2)
            tangent += inStride;
        out += kOutStride;
    }
    MeshVertex<Family, K, true>(m, in, extra, tangent, out);
}

// Sprite output: 0 plain (24 bytes), 1 with normals (36), 2 with normals and
// tangents (52).
template <int Output>
void SpriteLoopBody(const uint8_t* in, size_t count, const float* matrix, uint8_t* out, uint32_t colour)
{
    constexpr ptrdiff_t kInStride = 20;
    constexpr int kColourOffset = Output == 0 ? 12 : 24;
    constexpr int kTangentOffset = kColourOffset + 12;
    constexpr ptrdiff_t kOutStride = Output == 2 ? 52 : kColourOffset + 12;
    const isa::Matrix m = isa::LoadMatrix(matrix);
    // The normal and tangent are the same for every vertex of the sprite plane.
    const __m128 normal = _mm_sub_ps(_mm_setzero_ps(), m.c2);
    const __m128 tangent = isa::SelectXYZ(m.c0, _mm_set1_ps(-1.0f));
    float colourBits;
    std::memcpy(&colourBits, &colour, 4);
    const __m128 colourLane = _mm_set_ss(colourBits);

    for (size_t i = 1; i < count; ++i)
    {
        simd::Store4(out, isa::TransformPoint<false>(m, in));
        if constexpr (Output != 0)
            simd::Store4(out + 12, normal);
        // (z, u, v, next x) with the colour in place of z: colour and texture
        // coordinate in one store.
        simd::Store4(out + kColourOffset, _mm_move_ss(simd::Load4(in + 8), colourLane));
        if constexpr (Output == 2)
            simd::Store4(out + kTangentOffset, tangent);
        in += kInStride;
        out += kOutStride;
    }

    simd::Store3(out, isa::TransformPoint<true>(m, in));
    if constexpr (Output != 0)
        simd::Store3(out + 12, normal);
    simd::Store1(out + kColourOffset, colourLane);
    simd::Store2(out + kColourOffset + 4, simd::Load2(in + 12));
    if constexpr (Output == 2)
        simd::Store4(out + kTangentOffset, tangent);
}

#define DOROD_MESH_LOOP_ROW(family)                                                                                     \
    {                                                                                                                   \
        MeshLoopBody<family, 0>, MeshLoopBody<family, 1>, MeshLoopBody<family, 2>, MeshLoopBody<family, 3>,             \
            MeshLoopBody<family, 4>, MeshLoopBody<family, 5>                                                            \
    }

constexpr VertexLoopTable kLoops = {
    {DOROD_MESH_LOOP_ROW(0), DOROD_MESH_LOOP_ROW(1), DOROD_MESH_LOOP_ROW(2)},
    {SpriteLoopBody<0>, SpriteLoopBody<1>, SpriteLoopBody<2>},
};

#undef DOROD_MESH_LOOP_ROW
}
