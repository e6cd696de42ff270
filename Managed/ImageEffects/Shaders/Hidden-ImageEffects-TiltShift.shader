# Tilt shift: 0 to 5 the blur (pass = quality x 2 + 1 for iris), 6 and 7
# copies, 8 the half-size blur composed over the image.
Shader Hidden/ImageEffects/TiltShift
Property _MainTex Texture2D white
Property _Blurred Texture2D white
Property _BlurSize Float 5
Property _BlurArea Float 1
SubShader
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant TiltShift.glsl BLUR PREVIEW TILT
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant TiltShift.glsl BLUR PREVIEW IRIS
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant TiltShift.glsl BLUR NORMAL TILT
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant TiltShift.glsl BLUR NORMAL IRIS
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant TiltShift.glsl BLUR HIGH TILT
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant TiltShift.glsl BLUR HIGH IRIS
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant TiltShift.glsl COPY
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant TiltShift.glsl COPY
Pass
Cull Off
ZWrite Off
ZTest Always
Blend Off
Variant TiltShift.glsl COMPOSE TILT
