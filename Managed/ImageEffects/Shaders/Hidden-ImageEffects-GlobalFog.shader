# Global fog: 0 distance and height fog, 1 distance only, 2 height only.
Shader Hidden/ImageEffects/GlobalFog
Property _MainTex Texture2D white
Property _CameraWS Vector 0 0 0 0
Property _HeightParams Vector 1 0 1 1
Property _DistanceParams Vector 0 1 0 0
Property _SceneFogParams Vector 0 0 0 0
Property _SceneFogMode Vector 0 0 0 0
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant GlobalFog.glsl BOTH_FOGS
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant GlobalFog.glsl DISTANCE_FOG
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant GlobalFog.glsl HEIGHT_FOG
