#version 310 es
// The lens blur's bokeh: APPEND keeps the bright out-of-focus pixels that
// stand out of their blurred surroundings as points in the point buffer
// (and writes the blurred colour in their place); DRAW draws each point as
// a sprite whose diameter is its circle of confusion times the blur width
// and the bokeh scale, its light spread evenly over the sprite.
//
// A point is seven floats (28 bytes): its position in texture coordinates,
// its colour, its circle of confusion and its luminance.
#ifdef VERTEX
#ifdef APPEND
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
#else
// x: bokeh scale, y: intensity.
uniform highp vec4 _BokehParams;
// x, y: the target's texel size; z: the blur width.
uniform highp vec4 _Screen;
layout(std430, binding = 0) readonly buffer _PointBuffer
{
    highp float _Points[];
};
out highp vec3 vs_COLOR0;
void main()
{
    int base = gl_VertexID * 7;
    highp vec2 position = vec2(_Points[base], _Points[base + 1]);
    highp float diameter = max(1.0, _Points[base + 5] * _Screen.z * _BokehParams.x);
    gl_Position = vec4(position * 2.0 - 1.0, 0.0, 1.0);
    gl_PointSize = diameter;
    vs_COLOR0 = vec3(_Points[base + 2], _Points[base + 3], _Points[base + 4]) * _BokehParams.y /
                (diameter * diameter);
}
#endif
#endif
#ifdef FRAGMENT
precision highp float;
layout(location = 0) out mediump vec4 SV_Target0;
#ifdef APPEND
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _BlurredColor;
uniform lowp sampler2D _FgCocMask;
uniform highp float _SpawnHeuristic;
// x: bokeh scale, y: intensity, z: luminance threshold, w: blur width.
uniform highp vec4 _BokehParams;
// The device binds random-write target k with the counter of the program's
// k-th buffer, so the point buffer (target 1) comes second; binding 0 holds
// a buffer that is never read (the blur width is never negative).
layout(std430, binding = 0) readonly buffer _Unread
{
    uint _UnreadWords[];
};
layout(std430, binding = 1) writeonly buffer _PointBuffer
{
    highp float _Points[];
};
layout(binding = 0, offset = 0) uniform atomic_uint _PointBuffer_counter;
in highp vec2 vs_TEXCOORD0;
float Luminance(vec3 c)
{
    return dot(c, vec3(0.2126, 0.7152, 0.0722));
}
void main()
{
    vec2 uv = vs_TEXCOORD0;
    vec4 c = texture(_MainTex, uv);
    vec4 blurred = texture(_BlurredColor, uv);
    float coc = c.a;
    float luminance = Luminance(c.rgb);
    bool spawn = coc * _BokehParams.w > 1.0 && luminance > _BokehParams.z &&
                 luminance - Luminance(blurred.rgb) > _SpawnHeuristic && texture(_FgCocMask, uv).a <= coc;
    SV_Target0 = c;
    if (spawn)
    {
        // A full buffer keeps the pixel as it is.
        uint index = atomicCounterIncrement(_PointBuffer_counter);
        if (index < uint(_Points.length()) / 7u)
        {
            int base = int(index) * 7;
            _Points[base] = uv.x;
            _Points[base + 1] = uv.y;
            _Points[base + 2] = c.r;
            _Points[base + 3] = c.g;
            _Points[base + 4] = c.b;
            _Points[base + 5] = coc;
            _Points[base + 6] = luminance;
            SV_Target0 = vec4(blurred.rgb, coc);
        }
    }
    if (_BokehParams.w < 0.0)
        SV_Target0.r += float(_UnreadWords[0]);
}
#else
uniform lowp sampler2D _BokehSprite;
in highp vec3 vs_COLOR0;
void main()
{
    SV_Target0 = vec4(vs_COLOR0 * texture(_BokehSprite, gl_PointCoord).rgb, 0.0);
}
#endif
#endif
