#version 300 es
// Sun shafts. DEPTH and SKY extract the shafts' source: the colour above
// _SunThreshold (summed over r, g and b), times the falloff clamp(
// _SunPosition.w - distance to _SunPosition.xy) in texture units; DEPTH
// reads the image where the linear depth (1 / (_ZBufferParams.x d +
// _ZBufferParams.y)) is past 0.99 (the sky) and nothing elsewhere, SKY reads
// _Skybox. RADIAL: six taps from the pixel towards the sun, each
// (_SunPosition.xy - uv) x _BlurRadius4.xy further, averaged. SCREEN: the
// image screened with the shafts of _ColorBuffer times _SunColor; ADD: added.
// CLEAR: zero.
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
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _Skybox;
uniform lowp sampler2D _ColorBuffer;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _BlurRadius4;
uniform highp vec4 _SunPosition;
uniform highp vec4 _SunThreshold;
uniform highp vec4 _SunColor;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
float Bright(vec3 color, vec2 uv)
{
    float over = dot(max(color - _SunThreshold.rgb, vec3(0.0)), vec3(1.0));
    return over * clamp(_SunPosition.w - length(_SunPosition.xy - uv), 0.0, 1.0);
}
void main()
{
    vec2 uv = vs_TEXCOORD0;
#if defined(DEPTH)
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).r + _ZBufferParams.y);
    float b = depth > 0.99 ? Bright(texture(_MainTex, uv).rgb, uv) : 0.0;
    SV_Target0 = vec4(b);
#elif defined(SKY)
    SV_Target0 = vec4(Bright(texture(_Skybox, uv).rgb, uv));
#elif defined(RADIAL)
    vec2 step = (_SunPosition.xy - uv) * _BlurRadius4.xy;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 6; ++i)
        sum += texture(_MainTex, uv + float(i) * step);
    SV_Target0 = sum / 6.0;
#elif defined(SCREEN)
    vec4 color = texture(_MainTex, uv);
    vec4 shafts = clamp(texture(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);
    SV_Target0 = vec4(1.0 - (1.0 - color.rgb) * (1.0 - shafts.rgb), color.a);
#elif defined(ADD)
    vec4 color = texture(_MainTex, uv);
    SV_Target0 = vec4(clamp(color.rgb + texture(_ColorBuffer, uv).rgb * _SunColor.rgb, 0.0, 1.0), color.a);
#else
    SV_Target0 = vec4(0.0);
#endif
}
#endif
