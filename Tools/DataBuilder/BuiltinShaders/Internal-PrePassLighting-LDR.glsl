#version 300 es
// One light of the legacy deferred path over the normals texture: the light's
// colour, the cosine to the normal and the falloff, kept as exp2(-light).
#ifdef VERTEX
uniform vec4 hlslcc_mtx4x4dorod_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4dorod_MatrixVP[4];
in highp vec4 in_POSITION0;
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
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform vec4 hlslcc_mtx4x4glstate_matrix_projection[4];
uniform vec4 hlslcc_mtx4x4dorod_CameraToWorld[4];
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec2 ndc = uv * 2.0 - 1.0;
    highp vec3 view = vec3(ndc.x / hlslcc_mtx4x4glstate_matrix_projection[0].x * eyeDepth,
                           ndc.y / hlslcc_mtx4x4glstate_matrix_projection[1].y * eyeDepth, -eyeDepth);
    highp vec3 world = hlslcc_mtx4x4dorod_CameraToWorld[0].xyz * view.x +
                       hlslcc_mtx4x4dorod_CameraToWorld[1].xyz * view.y +
                       hlslcc_mtx4x4dorod_CameraToWorld[2].xyz * view.z + hlslcc_mtx4x4dorod_CameraToWorld[3].xyz;
    highp vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    highp vec3 toLight = -_LightDir.xyz;
    highp float attenuation = 1.0;
    if (_LightPos.w > 0.0)
    {
        highp vec3 offset = _LightPos.xyz - world;
        highp float distanceSq = dot(offset, offset);
        toLight = offset * inversesqrt(max(distanceSq, 1e-6));
        highp float fall = clamp(1.0 - distanceSq * _LightPos.w, 0.0, 1.0);
        attenuation = fall * fall;
    }
    highp float cosine = max(dot(normal, normalize(toLight)), 0.0);
    SV_Target0 = exp2(-vec4(_LightColor.rgb * (cosine * attenuation), 0.0));
}
#endif
