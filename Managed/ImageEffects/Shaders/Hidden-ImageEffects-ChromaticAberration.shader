# Chromatic aberration: 0 a downsample for the vignette's blur, 1 simple,
# 2 advanced.
Shader Hidden/ImageEffects/ChromaticAberration
Property _MainTex Texture2D white
Property _BlurDistance Vector -2.5 2.5 0 0
Property _ChromaticAberration Float 0.2
Property _AxialAberration Float 0.5
Property _Luminance Float 4
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Vignette.glsl DOWNSAMPLE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Vignette.glsl SIMPLE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant Vignette.glsl ADVANCED
