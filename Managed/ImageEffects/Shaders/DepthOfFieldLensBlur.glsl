#version 300 es
// The lens-blur depth of field: the circle of confusion into the image's
// alpha, the foreground's mask and spread, line and disc blurs weighted by
// the circle, the downsample, the compositions and the focus display.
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
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _CurveParams;
uniform highp vec4 _Offsets;
uniform lowp sampler2D _FgOverlap;
uniform lowp sampler2D _LowRez;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
// Linear 0..1 depth from the camera's depth texture.
float Depth01(vec2 uv)
{
    return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).r + _ZBufferParams.y);
}
// The circle of confusion in 0..1: how far the depth lies outside the
// focal range (half of _CurveParams.y on either side of the focal depth
// _CurveParams.w), relative to the focal depth, times the aperture term
// _CurveParams.z.
float CircleOfConfusion(float depth)
{
    float outside = max(abs(depth - _CurveParams.w) - 0.5 * _CurveParams.y, 0.0);
    return clamp(_CurveParams.z * outside / max(_CurveParams.w, 0.0001), 0.0, 1.0);
}
// Only what lies in front of the focal range.
float NearCircleOfConfusion(float depth)
{
    return depth < _CurveParams.w ? CircleOfConfusion(depth) : 0.0;
}
// Taps along a direction in source pixels, weighted 1 2 3 4 3 2 1 and by
// their circles of confusion when weighted.
vec4 LineBlur(vec2 uv, vec2 direction, bool weighted)
{
    vec2 step_ = direction * _MainTex_TexelSize.xy / 3.0;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i)
    {
        vec4 tap = texture(_MainTex, uv + step_ * float(i));
        float w = float(4 - abs(i)) * (weighted ? max(tap.a, 0.001) : 1.0);
        sum += tap * w;
        total += w;
    }
    return sum / total;
}
// The taps' directions: eight a ring, every 45 degrees, the rings turned by
// 22.5 and 45 degrees.
const vec2 kDiscDirections[16] = vec2[16](vec2(0.9238795, 0.3826834), vec2(0.3826834, 0.9238795),
                                         vec2(-0.3826834, 0.9238795), vec2(-0.9238795, 0.3826834),
                                         vec2(-0.9238795, -0.3826834), vec2(-0.3826834, -0.9238795),
                                         vec2(0.3826834, -0.9238795), vec2(0.9238795, -0.3826834),
                                         vec2(0.7071068, 0.7071068), vec2(0.0000000, 1.0000000),
                                         vec2(-0.7071068, 0.7071068), vec2(-1.0000000, 0.0000000),
                                         vec2(-0.7071068, -0.7071068), vec2(-0.0000000, -1.0000000),
                                         vec2(0.7071068, -0.7071068), vec2(1.0000000, -0.0000000));
// Taps on rings around the pixel, out to _Offsets.y source pixels times its
// circle of confusion; a pixel below _Offsets.z copies. Each tap counts as
// far as its own blur reaches the centre.
vec4 DiscBlur(vec2 uv, int rings)
{
    vec4 centre = texture(_MainTex, uv);
    float radius = _Offsets.y * centre.a;
    if (centre.a < _Offsets.z || radius <= 0.0)
        return centre;
    vec3 sum = centre.rgb;
    float total = 1.0;
    for (int ring = 1; ring <= rings; ++ring)
    {
        float r = radius * float(ring) / float(rings);
        for (int k = 0; k < 8; ++k)
        {
            vec2 at = uv + kDiscDirections[(ring - 1) * 8 + k] * r * _MainTex_TexelSize.xy;
            vec4 tap = texture(_MainTex, at);
            float w = clamp(tap.a * _Offsets.y - r + 1.0, 0.0, 1.0);
            sum += tap.rgb * w;
            total += w;
        }
    }
    return vec4(sum / total, centre.a);
}
void main()
{
    vec2 uv = vs_TEXCOORD0;
#if defined(COC)
    SV_Target0 = vec4(0.0, 0.0, 0.0, CircleOfConfusion(Depth01(uv)));
#elif defined(COC_WITH_FOREGROUND)
    SV_Target0 = vec4(0.0, 0.0, 0.0, max(CircleOfConfusion(Depth01(uv)), texture(_FgOverlap, uv).a));
#elif defined(FOREGROUND_MASK)
    SV_Target0 = vec4(texture(_MainTex, uv).rgb, NearCircleOfConfusion(Depth01(uv)));
#elif defined(FOREGROUND_BLUR)
    // The foreground's spread: the widest near circle along the line.
    vec4 blurred = LineBlur(uv, _Offsets.xy, false);
    SV_Target0 = vec4(blurred.rgb, max(blurred.a, texture(_MainTex, uv).a));
#elif defined(FOREGROUND_APPLY)
    SV_Target0 = texture(_MainTex, uv);
#elif defined(WEIGHTED_BLUR)
    SV_Target0 = LineBlur(uv, _Offsets.xy, true);
#elif defined(PLAIN_BLUR)
    SV_Target0 = LineBlur(uv, _Offsets.xy, false);
#elif defined(DOWNSAMPLE)
    // Four bilinear taps half a source texel off the centre: the colour
    // weighted by the circle, which keeps its largest.
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    vec4 a = texture(_MainTex, uv + vec2(-t.x, -t.y));
    vec4 b = texture(_MainTex, uv + vec2(t.x, -t.y));
    vec4 c = texture(_MainTex, uv + vec2(-t.x, t.y));
    vec4 d = texture(_MainTex, uv + vec2(t.x, t.y));
    SV_Target0 = vec4((a.rgb + b.rgb + c.rgb + d.rgb) * 0.25, max(max(a.a, b.a), max(c.a, d.a)));
#elif defined(DISC_LOW)
    SV_Target0 = DiscBlur(uv, 1);
#elif defined(DISC_HIGH)
    SV_Target0 = DiscBlur(uv, 2);
#elif defined(COMPOSE)
    // The sharp image mixed with the blurred low-resolution one by the
    // circle of confusion (with the foreground, the overlap's where it is
    // larger).
    vec4 sharp = texture(_MainTex, uv);
#if defined(WITH_FOREGROUND)
    float coc = max(sharp.a, texture(_FgOverlap, uv).a);
#else
    float coc = sharp.a;
#endif
#if defined(SMOOTH_UPSAMPLE)
    vec2 t = _Offsets.xy * _MainTex_TexelSize.xy * 0.25;
    vec3 low = (texture(_LowRez, uv + vec2(-t.x, -t.y)).rgb + texture(_LowRez, uv + vec2(t.x, -t.y)).rgb +
                texture(_LowRez, uv + vec2(-t.x, t.y)).rgb + texture(_LowRez, uv + vec2(t.x, t.y)).rgb) * 0.25;
#else
    vec3 low = texture(_LowRez, uv).rgb;
#endif
    SV_Target0 = vec4(mix(sharp.rgb, low, coc), sharp.a);
#elif defined(SHOW_FOCUS)
    // Sharp parts as they are, blurred parts towards red by their circle.
    vec4 color = texture(_MainTex, uv);
    SV_Target0 = vec4(mix(color.rgb, vec3(1.0, 0.0, 0.0), color.a * 0.5), 1.0);
#else
    SV_Target0 = texture(_MainTex, uv);
#endif
}
#endif
