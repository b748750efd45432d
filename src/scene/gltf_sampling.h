#pragma once
// glTF 2.0 animation samplers evaluated at a time, by glTF's own rules (not the 3DS tracks').
//
//   float value[4];
//   if (sampleGltf(sampler, seconds, channel.path == GltfPath::Rotation, value)) ...

#include "anim/quaternion.h"
#include "gltf/gltf_content.h"

// True when the sampler has keys and exactly the values its keys and interpolation need.
bool samplerFits(const GltfSampler& sampler);
// Writes the value at `time` (seconds) into out[0 .. sampler.components): the first value before
// the first key, the last after the last; LINEAR interpolates (a rotation along the shortest arc,
// normalised), STEP holds each key's value, CUBICSPLINE is Hermite with the tangents scaled by the
// key interval (a rotation normalised). False, nothing written, when !samplerFits(sampler).
bool sampleGltf(const GltfSampler& sampler, float time, bool rotation, float* out);
// Spherical interpolation from a (t = 0) to b (t = 1) along the shortest arc, normalised; unlike
// quatSlerp, which keeps the long way on purpose.
Quaternion shortestSlerp(Quaternion a, Quaternion b, float t);
