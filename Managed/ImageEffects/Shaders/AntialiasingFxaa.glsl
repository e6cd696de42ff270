#version 300 es
// Antialiasing's method 5: an edge found from the luminance of the four
// diagonal neighbours is smoothed by two taps along it, kept to the local
// range of luminance so that a wrong direction never darkens or lightens.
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
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
void main()
{
    vec2 texel = _MainTex_TexelSize.xy;
    vec4 centre = texture(_MainTex, vs_TEXCOORD0);
    float nw = dot(texture(_MainTex, vs_TEXCOORD0 + vec2(-texel.x, -texel.y)).rgb, kLuma);
    float ne = dot(texture(_MainTex, vs_TEXCOORD0 + vec2(texel.x, -texel.y)).rgb, kLuma);
    float sw = dot(texture(_MainTex, vs_TEXCOORD0 + vec2(-texel.x, texel.y)).rgb, kLuma);
    float se = dot(texture(_MainTex, vs_TEXCOORD0 + vec2(texel.x, texel.y)).rgb, kLuma);
    float m = dot(centre.rgb, kLuma);
    float lumaMin = min(m, min(min(nw, ne), min(sw, se)));
    float lumaMax = max(m, max(max(nw, ne), max(sw, se)));
    // Flat regions and faint edges stay as they are.
    if (lumaMax - lumaMin < max(0.0312, lumaMax * 0.125))
    {
        SV_Target0 = centre;
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * texel;
    vec3 near = 0.5 * (texture(_MainTex, vs_TEXCOORD0 - dir * (1.0 / 6.0)).rgb +
                       texture(_MainTex, vs_TEXCOORD0 + dir * (1.0 / 6.0)).rgb);
    vec3 far = near * 0.5 + 0.25 * (texture(_MainTex, vs_TEXCOORD0 - dir * 0.5).rgb +
                                    texture(_MainTex, vs_TEXCOORD0 + dir * 0.5).rgb);
    float lumaFar = dot(far, kLuma);
    vec3 color = (lumaFar < lumaMin || lumaFar > lumaMax) ? near : far;
    SV_Target0 = vec4(color, centre.a);
}
#endif
