// Packed colours 0x00RRGGBB: packing truncates channel x 255 and sums the
// shifted channels (a channel above 1.0 carries into the next one, as the sum
// does); unpacking multiplies each byte by 1/255.
#pragma once

#include <cstdint>

//! One channel times 255, truncated toward zero. Defined for every float: NaN
//! gives 0, and a product outside the 32-bit range is held at the nearer end.
constexpr int32_t ddzPackChannel(float channel) {
    const float product = channel * 255.0f;
    if (product != product) return 0;  // NaN
    if (product >= 2147483648.0f) return INT32_MAX;
    if (product <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(product);
}

//! (r' << 16) + (g' << 8) + b' in 32-bit words: the sum wraps modulo 2^32 where
//! large channels carry past bit 31, as the host's 32-bit arithmetic does.
constexpr int32_t ddzPackColour(float r, float g, float b) {
    const uint32_t sum = (static_cast<uint32_t>(ddzPackChannel(r)) << 16) +
                         (static_cast<uint32_t>(ddzPackChannel(g)) << 8) + static_cast<uint32_t>(ddzPackChannel(b));
    return static_cast<int32_t>(sum);
}

inline void ddzUnpackColour(int32_t packed, float* rgb) {
    constexpr float kByte = 0.003921569f;
    rgb[0] = static_cast<float>((packed >> 16) & 0xff) * kByte;
    rgb[1] = static_cast<float>((packed >> 8) & 0xff) * kByte;
    rgb[2] = static_cast<float>(packed & 0xff) * kByte;
}
