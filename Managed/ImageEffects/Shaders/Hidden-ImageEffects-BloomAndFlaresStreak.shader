# The older bloom's streaks: 0 a copy, 1 stretch, 2 threshold and tint, 3 soften.
Shader Hidden/ImageEffects/BloomAndFlaresStreak
Property _MainTex Texture2D white
Property _Threshold Vector 0.3 1.43 0 0
Property _TintColor Vector 0.4 0.4 0.8 0.75
Property _Offsets Vector 0.002 0 0 0
Property _StretchWidth Float 3.5
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomAndFlares.glsl
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomAndFlares.glsl STREAK_STRETCH
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomAndFlares.glsl STREAK_THRESHOLD
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant BloomAndFlares.glsl STREAK_SOFTEN
