# The lit material of scenes: a diffuse surface with emission under the
# forward loops' lights, ambient and fog. With albedo a = _MainTex(uv).rgb x
# _Color.rgb, world normal n (the object's normal through the transposed
# world-to-object matrix, normalised per pixel), world position p and fog
# distance z (the clip-space w, the depth along the view):
#   pass 0 (ForwardBase) = fog(a x (L0 max(0, n.l0) + SH(n) + V(p, n)) + E)
#   pass 1 (ForwardAdd, added) = fogToBlack(a x L max(0, n.l) x atten)
# where l = normalize(_WorldSpaceLightPos0.xyz - p x _WorldSpaceLightPos0.w)
# and L = _LightColor0.rgb; E = _EmissionColor.rgb;
# SH(n) = max(0, (dot(dorod_SHAr, (n, 1)), ...g, ...b) + (dot(dorod_SHBr,
# n.xyzz x n.yzzx), ...g, ...b) + dorod_SHC.rgb (n.x^2 - n.y^2));
# V(p, n) (VERTEXLIGHT_ON) = the sum over the four vertex lights i of
# dorod_LightColor<i>.rgb x max(0, n.d / |d|) / (1 + |d|^2 x
# dorod_4LightAtten0[i]), d = (dorod_4LightPosX0[i], ...Y0[i], ...Z0[i]) - p;
# atten: POINT B(|q|^2), SPOT (q.z > 0) x C(q.xy / q.w + 0.5).a x B(|q.xyz|^2),
# POINT_COOKIE B(|q|^2) x cube(q.xyz).a, DIRECTIONAL_COOKIE C(q.xy).a,
# DIRECTIONAL 1, with q = dorod_WorldToLight (p, 1), B = _LightTextureB0.a at
# (x, x) and C = _LightTexture0; fog factor f: FOG_LINEAR clamp(z
# dorod_FogParams.z + dorod_FogParams.w), FOG_EXP clamp(2^-(dorod_FogParams.y
# z)), FOG_EXP2 clamp(2^-(dorod_FogParams.x z)^2), else 1; fog(c) = mix(
# dorod_FogColor.rgb, c, f), fogToBlack(c) = c f. Alpha is 1 (base), 0 (add).
# With SHADOWS_SCREEN the main light's term L0 max(0, n.l0) is multiplied by
# the screen-space shadow mask _ShadowMapTexture at the pixel
# (gl_FragCoord.xy / _ScreenParams.xy). In the added pass atten is multiplied
# by mix(_LightShadowData.x, 1, lit): SHADOWS_DEPTH (spot lights) compares
# dorod_WorldToShadow0 (p, 1) against the shadow map _ShadowMapTexture (four
# taps at _ShadowOffsets0..3 with SHADOWS_SOFT), SHADOWS_CUBE (point lights)
# the distance to the light times _LightPositionRange.w against the cube map
# (four taps with SHADOWS_SOFT).
# With DYNAMICLIGHTMAP_ON the realtime GI's irradiance, sampled from
# dorod_DynamicLightmap at the second UV set x dorod_DynamicLightmapST and
# decoded as pow(dorod_DynamicLightmap_HDR.x a, dorod_DynamicLightmap_HDR.y)
# rgb, takes the place of SH(n).
# Pass 2 (ShadowCaster) draws the object into shadow maps and the camera's
# depth texture (Standard-ShadowCaster.glsl): depth with the light's bias, or
# with SHADOWS_CUBE the scaled distance to a point light.
# Pass 3 (PrePassBase) writes the world normal of the legacy deferred path
# (n x 0.5 + 0.5, Standard-PrePassBase.glsl); pass 4 (PrePassFinal) reads
# the lights the path gathered at the pixel from _LightBuffer (kept as
# exp2(-light), as it stands with DOROD_HDR_ON) and gives
# fog(a x (light + SH(n)) + E), the sum of the forward passes
# (Standard-PrePassFinal.glsl).
# Pass 5 (Meta) lays the surface out in its realtime-GI texel space and
# writes its albedo or its emission (Standard-Meta.glsl).
Shader Standard
Property _Color Color 1 1 1 1
Property _MainTex Texture2D white
Property _EmissionColor Color 0 0 0 1
SubShader
Tag RenderType Opaque
Pass
Tag LightMode ForwardBase
Variant Standard.glsl
Variant Standard.glsl FOG_LINEAR
Variant Standard.glsl FOG_EXP
Variant Standard.glsl FOG_EXP2
Variant Standard.glsl VERTEXLIGHT_ON
Variant Standard.glsl VERTEXLIGHT_ON FOG_LINEAR
Variant Standard.glsl VERTEXLIGHT_ON FOG_EXP
Variant Standard.glsl VERTEXLIGHT_ON FOG_EXP2
Variant Standard.glsl SHADOWS_SCREEN
Variant Standard.glsl SHADOWS_SCREEN FOG_LINEAR
Variant Standard.glsl SHADOWS_SCREEN FOG_EXP
Variant Standard.glsl SHADOWS_SCREEN FOG_EXP2
Variant Standard.glsl VERTEXLIGHT_ON SHADOWS_SCREEN
Variant Standard.glsl VERTEXLIGHT_ON SHADOWS_SCREEN FOG_LINEAR
Variant Standard.glsl VERTEXLIGHT_ON SHADOWS_SCREEN FOG_EXP
Variant Standard.glsl VERTEXLIGHT_ON SHADOWS_SCREEN FOG_EXP2
Variant Standard.glsl DYNAMICLIGHTMAP_ON
Variant Standard.glsl DYNAMICLIGHTMAP_ON FOG_LINEAR
Variant Standard.glsl DYNAMICLIGHTMAP_ON FOG_EXP
Variant Standard.glsl DYNAMICLIGHTMAP_ON FOG_EXP2
Variant Standard.glsl DYNAMICLIGHTMAP_ON SHADOWS_SCREEN
Variant Standard.glsl DYNAMICLIGHTMAP_ON SHADOWS_SCREEN FOG_LINEAR
Variant Standard.glsl DYNAMICLIGHTMAP_ON SHADOWS_SCREEN FOG_EXP
Variant Standard.glsl DYNAMICLIGHTMAP_ON SHADOWS_SCREEN FOG_EXP2
Pass
Tag LightMode ForwardAdd
ZWrite Off
Blend One One
Variant Standard.glsl POINT
Variant Standard.glsl POINT FOG_LINEAR
Variant Standard.glsl POINT FOG_EXP
Variant Standard.glsl POINT FOG_EXP2
Variant Standard.glsl SPOT
Variant Standard.glsl SPOT FOG_LINEAR
Variant Standard.glsl SPOT FOG_EXP
Variant Standard.glsl SPOT FOG_EXP2
Variant Standard.glsl DIRECTIONAL
Variant Standard.glsl DIRECTIONAL FOG_LINEAR
Variant Standard.glsl DIRECTIONAL FOG_EXP
Variant Standard.glsl DIRECTIONAL FOG_EXP2
Variant Standard.glsl POINT_COOKIE
Variant Standard.glsl POINT_COOKIE FOG_LINEAR
Variant Standard.glsl POINT_COOKIE FOG_EXP
Variant Standard.glsl POINT_COOKIE FOG_EXP2
Variant Standard.glsl DIRECTIONAL_COOKIE
Variant Standard.glsl DIRECTIONAL_COOKIE FOG_LINEAR
Variant Standard.glsl DIRECTIONAL_COOKIE FOG_EXP
Variant Standard.glsl DIRECTIONAL_COOKIE FOG_EXP2
Variant Standard.glsl SPOT SHADOWS_DEPTH
Variant Standard.glsl SPOT SHADOWS_DEPTH FOG_LINEAR
Variant Standard.glsl SPOT SHADOWS_DEPTH FOG_EXP
Variant Standard.glsl SPOT SHADOWS_DEPTH FOG_EXP2
Variant Standard.glsl SPOT SHADOWS_DEPTH SHADOWS_SOFT
Variant Standard.glsl SPOT SHADOWS_DEPTH SHADOWS_SOFT FOG_LINEAR
Variant Standard.glsl SPOT SHADOWS_DEPTH SHADOWS_SOFT FOG_EXP
Variant Standard.glsl SPOT SHADOWS_DEPTH SHADOWS_SOFT FOG_EXP2
Variant Standard.glsl POINT SHADOWS_CUBE
Variant Standard.glsl POINT SHADOWS_CUBE FOG_LINEAR
Variant Standard.glsl POINT SHADOWS_CUBE FOG_EXP
Variant Standard.glsl POINT SHADOWS_CUBE FOG_EXP2
Variant Standard.glsl POINT SHADOWS_CUBE SHADOWS_SOFT
Variant Standard.glsl POINT SHADOWS_CUBE SHADOWS_SOFT FOG_LINEAR
Variant Standard.glsl POINT SHADOWS_CUBE SHADOWS_SOFT FOG_EXP
Variant Standard.glsl POINT SHADOWS_CUBE SHADOWS_SOFT FOG_EXP2
Variant Standard.glsl POINT_COOKIE SHADOWS_CUBE
Variant Standard.glsl POINT_COOKIE SHADOWS_CUBE FOG_LINEAR
Variant Standard.glsl POINT_COOKIE SHADOWS_CUBE FOG_EXP
Variant Standard.glsl POINT_COOKIE SHADOWS_CUBE FOG_EXP2
Variant Standard.glsl POINT_COOKIE SHADOWS_CUBE SHADOWS_SOFT
Variant Standard.glsl POINT_COOKIE SHADOWS_CUBE SHADOWS_SOFT FOG_LINEAR
Variant Standard.glsl POINT_COOKIE SHADOWS_CUBE SHADOWS_SOFT FOG_EXP
Variant Standard.glsl POINT_COOKIE SHADOWS_CUBE SHADOWS_SOFT FOG_EXP2
Pass
Tag LightMode ShadowCaster
Variant Standard-ShadowCaster.glsl
Variant Standard-ShadowCaster.glsl SHADOWS_DEPTH
Variant Standard-ShadowCaster.glsl SHADOWS_CUBE
Pass
Tag LightMode PrePassBase
Variant Standard-PrePassBase.glsl
Pass
Tag LightMode PrePassFinal
Variant Standard-PrePassFinal.glsl
Variant Standard-PrePassFinal.glsl FOG_LINEAR
Variant Standard-PrePassFinal.glsl FOG_EXP
Variant Standard-PrePassFinal.glsl FOG_EXP2
Variant Standard-PrePassFinal.glsl DOROD_HDR_ON
Variant Standard-PrePassFinal.glsl DOROD_HDR_ON FOG_LINEAR
Variant Standard-PrePassFinal.glsl DOROD_HDR_ON FOG_EXP
Variant Standard-PrePassFinal.glsl DOROD_HDR_ON FOG_EXP2
Pass
Tag LightMode Meta
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Standard-Meta.glsl
