#version 300 es
// Camera motion blur: the velocity buffer from depth and the change of the
// view-projection, its display, the tiles and their neighbourhood, and the
// four blurs that read them.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    highp vec4 world = hlslcc_mtx4x4dorod_ObjectToWorld[0] * in_POSITION0.xxxx;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[1] * in_POSITION0.yyyy + world;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[2] * in_POSITION0.zzzz + world;
    world = hlslcc_mtx4x4dorod_ObjectToWorld[3] * in_POSITION0.wwww + world;
    highp vec4 clip = hlslcc_mtx4x4dorod_MatrixVP[0] * world.xxxx;
    clip = hlslcc_mtx4x4dorod_MatrixVP[1] * world.yyyy + clip;
    clip = hlslcc_mtx4x4dorod_MatrixVP[2] * world.zzzz + clip;
    gl_Position = hlslcc_mtx4x4dorod_MatrixVP[3] * world.wwww + clip;
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _VelTex;
uniform highp sampler2D _NeighbourMaxTex;
uniform highp sampler2D _TileMaxTex;
uniform lowp sampler2D _NoiseTex;
uniform vec4 hlslcc_mtx4x4_ToPrevViewProjCombined[4];
uniform highp float _MaxVelocity;
uniform highp float _MaxRadius;
uniform highp float _MinVelocity;
uniform highp float _VelocityScale;
uniform highp float _Jitter;
uniform highp float _SoftZDistance;
uniform highp float _DisplayVelocityScale;
uniform highp vec4 _BlurDirectionPixelCount;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out highp vec4 SV_Target0;
const int kSamples = 12;
// Velocities are kept in source pixels; the longer of two wins.
vec2 Longer(vec2 a, vec2 b)
{
    return dot(a, a) >= dot(b, b) ? a : b;
}
// The taps' jitter in -0.5..0.5 from the noise texture, scaled by _Jitter.
float Jitter(vec2 uv)
{
    return (texture(_NoiseTex, uv * _MainTex_TexelSize.zw / 64.0).r - 0.5) * _Jitter;
}
// How much a sample at distance dist with velocity length len covers the
// pixel (1 inside its blur, fading over one pixel).
float Cover(float dist, float len)
{
    return clamp(1.0 - (dist - len), 0.0, 1.0);
}
// 1 when depth a lies in front of depth b, fading over _SoftZDistance.
float SoftDepth(float a, float b)
{
    return clamp(1.0 - (a - b) / _SoftZDistance, 0.0, 1.0);
}
vec4 Reconstruct(vec2 uv, bool disc)
{
    vec4 centre = texture(_MainTex, uv);
    vec2 neighbourMax = texture(_NeighbourMaxTex, uv).xy;
    float maxLength = length(neighbourMax);
    if (maxLength <= max(_MinVelocity, 0.5))
        return centre;
    vec2 texel = _MainTex_TexelSize.xy;
    vec2 ownVelocity = texture(_VelTex, uv).xy;
    float ownLength = max(length(ownVelocity), 0.5);
    float ownDepth = texture(_CameraDepthTexture, uv).r;
    float total = 1.0 / ownLength;
    vec4 sum = centre * total;
    float jitter = Jitter(uv);
    vec2 across = vec2(-neighbourMax.y, neighbourMax.x) / maxLength;
    for (int i = 0; i < kSamples; ++i)
    {
        if (i == kSamples / 2)
            continue;
        float t = mix(-1.0, 1.0, (float(i) + jitter + 1.0) / float(kSamples + 1));
        vec2 offset = neighbourMax * t;
        // The disc filter spreads its taps across the motion as well.
        if (disc)
            offset += across * maxLength * 0.25 * (float(i % 3) - 1.0);
        float dist = length(offset);
        vec2 sampleUV = uv + offset * texel;
        float sampleDepth = texture(_CameraDepthTexture, sampleUV).r;
        float sampleLength = length(texture(_VelTex, sampleUV).xy);
        // A nearer sample blurs over this pixel, a farther one is blurred by
        // this pixel's own motion; both when the depths are alike.
        float front = SoftDepth(sampleDepth, ownDepth);
        float back = SoftDepth(ownDepth, sampleDepth);
        float weight = front * Cover(dist, sampleLength) / max(sampleLength, 0.5) +
                       back * Cover(dist, ownLength) / ownLength;
        sum += texture(_MainTex, sampleUV) * weight;
        total += weight;
    }
    return sum / total;
}
void main()
{
    vec2 uv = vs_TEXCOORD0;
#if defined(VELOCITY)
    // Where this pixel's point was on the previous frame's image.
    float depth = texture(_CameraDepthTexture, uv).r;
    vec4 clip = vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec4 prev = hlslcc_mtx4x4_ToPrevViewProjCombined[0] * clip.xxxx + hlslcc_mtx4x4_ToPrevViewProjCombined[1] * clip.yyyy +
                hlslcc_mtx4x4_ToPrevViewProjCombined[2] * clip.zzzz + hlslcc_mtx4x4_ToPrevViewProjCombined[3] * clip.wwww;
    vec2 velocity = abs(prev.w) > 1e-6 ? (clip.xy - prev.xy / prev.w) * 0.5 : vec2(0.0);
    velocity *= _MainTex_TexelSize.zw * _VelocityScale;
    float len = length(velocity);
    if (len > _MaxRadius && len > 0.0)
        velocity *= _MaxRadius / len;
    SV_Target0 = vec4(velocity, 0.0, 1.0);
#elif defined(SHOW_VELOCITY)
    vec2 velocity = texture(_MainTex, uv).xy;
    SV_Target0 = vec4(abs(velocity) * _DisplayVelocityScale / max(_MaxVelocity, 1.0), 0.0, 1.0);
#elif defined(TILE_MAX) && defined(WIDE_TILES)
    // The compute-level filter's tiles: _MaxRadius texels a side, read
    // exactly, up to 64 a side (its tile side is not held to 10).
    ivec2 size = textureSize(_MainTex, 0);
    int n = clamp(int(_MaxRadius), 1, 64);
    ivec2 corner = ivec2(floor(uv * _MainTex_TexelSize.zw / float(n))) * n;
    vec2 longest = vec2(0.0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            ivec2 at = min(corner + ivec2(x, y), size - 1);
            longest = Longer(longest, texelFetch(_MainTex, at, 0).xy);
        }
    SV_Target0 = vec4(longest, 0.0, 1.0);
#elif defined(TILE_MAX)
    // The longest velocity of the tile's n x n texels of the velocity buffer.
    vec2 texel = _MainTex_TexelSize.xy;
    int n = int(_MaxVelocity);
    vec2 corner = (floor(uv * _MainTex_TexelSize.zw / _MaxVelocity) * _MaxVelocity + 0.5) * texel;
    vec2 longest = vec2(0.0);
    for (int y = 0; y < 16; ++y)
    {
        if (y >= n)
            break;
        for (int x = 0; x < 16; ++x)
        {
            if (x >= n)
                break;
            longest = Longer(longest, texture(_MainTex, corner + vec2(x, y) * texel).xy);
        }
    }
    SV_Target0 = vec4(longest, 0.0, 1.0);
#elif defined(NEIGHBOUR_MAX)
    // The longest tile velocity of the 3 x 3 tiles around.
    vec2 texel = _MainTex_TexelSize.xy;
    vec2 longest = vec2(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            longest = Longer(longest, texture(_MainTex, uv + vec2(x, y) * texel).xy);
    SV_Target0 = vec4(longest, 0.0, 1.0);
#elif defined(RECONSTRUCT)
    SV_Target0 = Reconstruct(uv, false);
#elif defined(RECONSTRUCT_DISC)
    SV_Target0 = Reconstruct(uv, true);
#elif defined(LOCAL_BLUR)
    // Taps along this pixel's own velocity.
    vec2 step_ = texture(_VelTex, uv).xy * _MainTex_TexelSize.xy / float(kSamples);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < kSamples; ++i)
        sum += texture(_MainTex, uv + step_ * (float(i) - float(kSamples - 1) * 0.5));
    SV_Target0 = sum / float(kSamples);
#else
    // The whole image along the camera's motion: x and y shift it, w moves
    // it towards or away from the centre (z, the roll, is left out). The
    // direction is in source pixels.
    vec2 direction = (_BlurDirectionPixelCount.xy + (uv - 0.5) * 2.0 * _BlurDirectionPixelCount.w) * _VelocityScale;
    float len = length(direction);
    if (len > _MaxRadius && len > 0.0)
        direction *= _MaxRadius / len;
    vec2 step_ = direction * _MainTex_TexelSize.xy / float(kSamples);
    float jitter = Jitter(uv);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < kSamples; ++i)
        sum += texture(_MainTex, uv + step_ * (float(i) + jitter - float(kSamples - 1) * 0.5));
    SV_Target0 = sum / float(kSamples);
#endif
}
#endif
