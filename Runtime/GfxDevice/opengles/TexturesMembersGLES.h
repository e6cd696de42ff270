// The texture operations, declared inside CallWrapperGLES (this file is
// included in the class body, and nowhere else) and defined in
// TexturesGLES.cpp. format is a graphics format (0..145); target a GL
// texture target; a texture name of 0 or 0xFFFFFFFF means none.

// glGenTextures of one name.
uint32_t GenTexture();
// GenTexture, then CreateTextureStorage; 0 (the name deleted again) when
// the storage is refused.
uint32_t CreateTexture(uint32_t target, int format, int mipCount, int width, int height, int depth);
// Defines the texture's levels: immutable storage where the format row
// asks for it, else level 0 (not for compressed formats, whose levels their
// uploads define). Levels smaller than the format's block are not sampled
// (GL_TEXTURE_MAX_LEVEL). Answers the number of levels in use; 0 when
// refused (logged).
int CreateTextureStorage(uint32_t texture, uint32_t target, int format, int mipCount, int width, int height,
                         int depth);
// On the texture its caller bound: sparse storage in pages of the format's
// page size, the mip tail committed. False (logged) when the size is not a
// multiple of the page size or the context has no sparse textures.
bool CreateSparseTexture(uint32_t target, int format, int mipCount, int width, int height, int& pageWidth,
                         int& pageHeight, int& firstTailMip);
// faceOrSlice: the cube face (cube textures) or the array slice (2D and
// cube arrays); byteSize: the bytes at data.
void UploadTextureLevel(uint32_t texture, uint32_t target, int faceOrSlice, int format, int level, int width,
                        int height, int depth, uint32_t byteSize, const void* data);
void UploadTextureRegion(uint32_t texture, uint32_t target, int format, int level, int x, int y, int z, int width,
                         int height, int depth, uint32_t byteSize, const void* data);
void AttachTextureBuffer(uint32_t texture, int format, uint32_t buffer);
void CommitTexturePages(uint32_t target, int level, int x, int y, int z, int width, int height, int depth,
                        bool commit);
// Sources: 0 red, 1 green, 2 blue, 3 alpha, 4 zero, 5 one; on the texture
// bound to target.
void SetSwizzle(uint32_t target, int red, int green, int blue, int alpha);
// On the texture bound to target. decodeSRGB: 0 skip, 1 decode.
void ApplySamplerState(uint32_t target, const SamplerStateGLES& state, int decodeSRGB);
// filter 0 point, 1 bilinear, 2 trilinear; wraps as in SamplerStateGLES.
// 0 without sampler objects.
uint32_t CreateSampler(int filter, int wrapU, int wrapV, int wrapW, int anisotropy);
// 0 and 0xFFFFFFFF are ignored; the name becomes 0xFFFFFFFF.
void DeleteSampler(uint32_t& sampler);
// glGenerateMipmap; refused (logged) for block-compressed formats, which GL
// cannot filter down.
void GenerateMipmaps(uint32_t texture, uint32_t target, int format);
// sliceCount slices and mipCount levels from the source's level, offset and
// slice (z: depth, cube face or array slice) to the destination's; each mip
// m copies max(1, width >> m) x max(1, height >> m) texels and, into a 3D
// destination, max(1, depth >> m) slices. Nothing without image copies.
void CopyImage(uint32_t source, uint32_t sourceTarget, int sourceLevel, int sourceX, int sourceY, int sourceZ,
               uint32_t destination, uint32_t destinationTarget, int destinationLevel, int destinationX,
               int destinationY, int destinationZ, int width, int height, int depth, int sliceCount, int mipCount);
// Binds 0 on every unit that holds texture (with the unit's recorded
// target), makes the active unit active again, deletes; the name becomes
// 0xFFFFFFFF. 0 and 0xFFFFFFFF are ignored.
void DeleteTexture(uint32_t& texture);
// The GL target of a texture of dimension (2..7); 0 for another dimension.
uint32_t GetTextureTarget(int dimension, uint32_t texture);
// The dimension of target (2..7), -1 for none.
int GetTextureDimension(uint32_t target) const;
// The dimension of a GL sampler uniform type, -1 for none.
int GetDimensionOfSamplerType(uint32_t samplerType) const;
static int GetGraphicsFormatFromGLFormat(uint32_t internalFormat) { return GetGraphicsFormatFromGLFormatGLES(internalFormat); }

// Helpers of the operations above: the format's row, or null (logged).
const FormatDescGLES* TextureFormatRow(const char* operation, int format) const;
