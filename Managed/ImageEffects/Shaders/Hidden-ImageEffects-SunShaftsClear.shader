# Sun shafts: the work image's border cleared to zero.
Shader Hidden/ImageEffects/SunShaftsClear
Property _MainTex Texture2D white
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant SunShafts.glsl CLEAR
