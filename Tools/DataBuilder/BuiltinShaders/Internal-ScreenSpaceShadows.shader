# The collection of a cascaded directional light's shadow map into the
# screen-space shadow mask that the lighting passes sample in place of the
# map ("Screenspace ShadowMap"): pass 0 hard, the others chosen by their
# ShadowmapFilter tag (soft filtering; cameras whose projection needs the
# inverse projection in the fragment program, which the far-plane rays of
# the quad serve as well). The quad carries its viewport coordinate and the
# view-space ray to the far plane.
Shader Hidden/Internal-ScreenSpaceShadows
Property _ShadowMapTexture Texture2D white
SubShader
Tag RenderType Opaque
Pass
Tag ShadowmapFilter HardShadow
ZWrite Off
ZTest Always
Cull Off
Variant Internal-ScreenSpaceShadows-Hard.glsl
Variant Internal-ScreenSpaceShadows-Hard.glsl SHADOWS_SPLIT_SPHERES
Variant Internal-ScreenSpaceShadows-Hard.glsl SHADOWS_SINGLE_CASCADE
Variant Internal-ScreenSpaceShadows-Hard.glsl SHADOWS_SPLIT_SPHERES SHADOWS_SINGLE_CASCADE
Pass
Tag ShadowmapFilter HardShadow_FORCE_INV_PROJECTION_IN_PS
ZWrite Off
ZTest Always
Cull Off
Variant Internal-ScreenSpaceShadows-Hard.glsl
Variant Internal-ScreenSpaceShadows-Hard.glsl SHADOWS_SPLIT_SPHERES
Variant Internal-ScreenSpaceShadows-Hard.glsl SHADOWS_SINGLE_CASCADE
Variant Internal-ScreenSpaceShadows-Hard.glsl SHADOWS_SPLIT_SPHERES SHADOWS_SINGLE_CASCADE
Pass
Tag ShadowmapFilter PCF_SOFT
ZWrite Off
ZTest Always
Cull Off
Variant Internal-ScreenSpaceShadows-Soft.glsl
Variant Internal-ScreenSpaceShadows-Soft.glsl SHADOWS_SPLIT_SPHERES
Variant Internal-ScreenSpaceShadows-Soft.glsl SHADOWS_SINGLE_CASCADE
Variant Internal-ScreenSpaceShadows-Soft.glsl SHADOWS_SPLIT_SPHERES SHADOWS_SINGLE_CASCADE
Pass
Tag ShadowmapFilter PCF_SOFT_FORCE_INV_PROJECTION_IN_PS
ZWrite Off
ZTest Always
Cull Off
Variant Internal-ScreenSpaceShadows-Soft.glsl
Variant Internal-ScreenSpaceShadows-Soft.glsl SHADOWS_SPLIT_SPHERES
Variant Internal-ScreenSpaceShadows-Soft.glsl SHADOWS_SINGLE_CASCADE
Variant Internal-ScreenSpaceShadows-Soft.glsl SHADOWS_SPLIT_SPHERES SHADOWS_SINGLE_CASCADE
