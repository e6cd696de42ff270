# Screen-space ambient obscurance: 0 the obscurance, 1 the blur along
# _Axis, 2 the composition, 3 and 4 copies (4 the upsample).
Shader Hidden/ImageEffects/AmbientObscurance
Property _MainTex Texture2D white
Property _Rand Texture2D gray
Property _AOTex Texture2D white
Property _ProjInfo Vector -1 -1 1 1
Property _Axis Vector 1 0 0 0
Property _Radius Float 0.2
Property _Radius2 Float 0.04
Property _Intensity Float 0.5
Property _BlurFilterDistance Float 1.25
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant AmbientObscurance.glsl OBSCURE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant AmbientObscurance.glsl BLUR
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant AmbientObscurance.glsl COMPOSE
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant AmbientObscurance.glsl COPY
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant AmbientObscurance.glsl COPY
