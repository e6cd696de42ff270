#version 300 es
// A Gaussian blur of _MainTex at mip _Level around the face direction: taps
// up to _Radius (at most 3) texels of size _Texel * _Scale apart along the
// face's two tangents.
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 vs_TEXCOORD0;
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
uniform lowp samplerCube _MainTex;
uniform highp float _Texel;
uniform highp float _Scale;
uniform highp float _Radius;
uniform highp float _Level;
in highp vec3 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec3 dir = normalize(vs_TEXCOORD0);
    highp vec3 reference = abs(dir.y) > 0.999 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0);
    highp vec3 tangent = normalize(cross(reference, dir));
    highp vec3 bitangent = cross(dir, tangent);
    highp float step = 2.0 * _Texel * _Scale;
    highp vec4 sum = vec4(0.0);
    highp float weights = 0.0;
    for (int i = -3; i <= 3; ++i)
    {
        for (int j = -3; j <= 3; ++j)
        {
            highp vec2 offset = vec2(float(i), float(j));
            if (abs(offset.x) > _Radius || abs(offset.y) > _Radius)
                continue;
            highp float weight = exp(-dot(offset, offset) / max(_Radius * _Radius * 0.5, 0.0001));
            highp vec3 tap = normalize(dir + (offset.x * tangent + offset.y * bitangent) * step);
            sum += textureLod(_MainTex, tap, _Level) * weight;
            weights += weight;
        }
    }
    SV_Target0 = sum / weights;
}
#endif
