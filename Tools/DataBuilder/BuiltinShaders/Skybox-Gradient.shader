# A spherical skybox: the sky colour above the horizon blending into the
# ground colour below it, by the direction's height.
Shader Skybox/Gradient
Property _SkyTint Color 0.5 0.7 1 1
Property _GroundColor Color 0.37 0.35 0.34 1
Property _HorizonBlend Float 0.1
SubShader
Tag Queue Background
Tag RenderType Background
Tag PreviewType Skybox
Pass
Cull Off
ZWrite Off
Variant Skybox-Gradient.glsl
