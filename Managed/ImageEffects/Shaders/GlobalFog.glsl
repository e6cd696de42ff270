#version 300 es
// Global fog from the camera's depth: the world position along the
// interpolated far-plane ray (the rows of _FrustumCornersWS: bottom-left,
// bottom-right, top-left, top-right), distance fog of the scene's mode
// (_SceneFogMode.x: 1 linear, 2 exponential, 3 exponential squared; by the
// radial distance when _SceneFogMode.y is 1), height fog below
// _HeightParams.x with density _HeightParams.w over the part of the ray
// under it, mixed towards the scene's fog colour. Pass 0 both, 1 distance,
// 2 height.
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
uniform highp vec4 _ZBufferParams;
uniform vec4 hlslcc_mtx4x4_FrustumCornersWS[4];
uniform highp vec4 _CameraWS;
uniform highp vec4 _HeightParams;
uniform highp vec4 _DistanceParams;
uniform highp vec4 _SceneFogParams;
uniform highp vec4 _SceneFogMode;
uniform mediump vec4 dorod_FogColor;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
// Row i of the corner matrix (the uniform holds its columns).
vec3 Corner(int i)
{
    return vec3(hlslcc_mtx4x4_FrustumCornersWS[0][i], hlslcc_mtx4x4_FrustumCornersWS[1][i],
                hlslcc_mtx4x4_FrustumCornersWS[2][i]);
}
// The share of the fog left over a distance, by the scene's mode (the same
// for every pixel: chosen without branching).
float SceneFog(float distance_)
{
    float mode = _SceneFogMode.x;
    float linear_ = distance_ * _SceneFogParams.z + _SceneFogParams.w;
    float f = mode > 2.5 ? _SceneFogParams.x * distance_ : 0.0;
    float e = mode > 2.5 ? f * f : _SceneFogParams.y * distance_;
    float keep = abs(mode - 1.0) < 0.5 ? linear_ : (mode > 1.5 && mode < 3.5 ? exp2(-e) : 1.0);
    return clamp(keep, 0.0, 1.0);
}
void main()
{
    vec2 uv = vs_TEXCOORD0;
    vec4 color = texture(_MainTex, uv);
    vec3 ray = mix(mix(Corner(0), Corner(1), uv.x), mix(Corner(2), Corner(3), uv.x), uv.y);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).r + _ZBufferParams.y);
    vec3 toPoint = ray * depth;
    float keep = 1.0;
#if defined(DISTANCE_FOG) || defined(BOTH_FOGS)
    // The far plane's centre lies at the camera's far distance.
    float farDistance = length((Corner(0) + Corner(1) + Corner(2) + Corner(3)) * 0.25);
    float distance_ = (_SceneFogMode.y > 0.5 ? length(toPoint) : depth * farDistance) + _DistanceParams.x;
    float distanceKeep = SceneFog(max(distance_, 0.0));
    // The far plane (sky or clear colour) left out when asked.
    if (_DistanceParams.y < 1.5 && depth >= 0.9999)
        distanceKeep = 1.0;
    keep *= distanceKeep;
#endif
#if defined(HEIGHT_FOG) || defined(BOTH_FOGS)
    float fdotc = _HeightParams.y;
    float fdotp = _CameraWS.y + toPoint.y - _HeightParams.x;
    float under = 0.0;
    if (_HeightParams.z > 0.5)
        under = fdotp <= 0.0 ? 1.0 : -fdotc / max(fdotp - fdotc, 0.0001);
    else
        under = fdotp <= 0.0 ? -fdotp / max(fdotc - fdotp, 0.0001) : 0.0;
    keep *= exp(-_HeightParams.w * length(toPoint) * clamp(under, 0.0, 1.0));
#endif
    SV_Target0 = vec4(mix(dorod_FogColor.rgb, color.rgb, keep), color.a);
}
#endif
