#version 300 es
// Bloom's composite material: the final composites (screen or add), the
// downsampling copies, the mask multiplies and the additive passes.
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
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
uniform lowp sampler2D _ColorBuffer;
uniform highp float _Intensity;
void main()
{
    vec4 bloom = texture(_MainTex, vs_TEXCOORD0);
#if defined(SCREEN)
    // Screen: the colour buffer lightened by the bloom.
    vec4 color = texture(_ColorBuffer, vs_TEXCOORD0);
    SV_Target0 = 1.0 - (1.0 - color) * (1.0 - clamp(bloom * _Intensity, 0.0, 1.0));
#elif defined(ADD)
    SV_Target0 = texture(_ColorBuffer, vs_TEXCOORD0) + bloom * _Intensity;
#elif defined(MASK)
    SV_Target0 = bloom * texture(_ColorBuffer, vs_TEXCOORD0);
#elif defined(MASK_IN_PLACE)
    // Blended as destination times source: the mask alone.
    SV_Target0 = texture(_ColorBuffer, vs_TEXCOORD0);
#elif defined(ADD_INTO)
    // Blended onto the target's contents.
    SV_Target0 = bloom * _Intensity;
#else
    // A copy; a half-size target's texel centre averages 2 x 2 source texels.
    SV_Target0 = bloom;
#endif
}
#endif
