// Environment, strings and packed text, text services, bits, device-unit
// conversion and the matrix routines.
#include "pelk_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pelk {

// Each word holds two characters, taken from the first two bytes of its memory: character i is
// byte i % 2 of word i / 2, so n = 3 reads bytes 0 and 1 of word 0, then byte 0 of word 1. A null
// array or n <= 0 gives an empty string.
std::string unpackText(const int32_t* words, int n) {
    std::string text;
    if (!words) return text;
    for (int i = 0; i < n; ++i) {
        char pair[4];
        std::memcpy(pair, &words[i / 2], sizeof pair);
        text.push_back(pair[i % 2]);
    }
    return text;
}

}  // namespace pelk

using namespace pelk;

namespace {

// Fills exactly *n characters with no terminator: a longer src is cut short and a shorter one is
// padded with blanks, so src "ab" with *n = 4 gives "ab  ". A null src gives all blanks.
void copyToHostString(const char* src, char* dst, const int32_t* n) {
    if (!dst || !n || *n <= 0) return;
    const size_t length = src ? std::strlen(src) : 0;
    for (int i = 0; i < *n; ++i) dst[i] = static_cast<size_t>(i) < length ? src[i] : ' ';
}

// Bits outside 0..31, or a null bit, give an empty mask, so sbit and cbit leave the word unchanged
// and ibit reports 0.
uint32_t maskOf(const int32_t* bit) { return (bit && *bit >= 0 && *bit < 32) ? (1u << *bit) : 0u; }

// Matrices are small (the driver uses 3x3 and 4x4): a size outside 1..64 or a missing matrix does nothing.
constexpr int kLargestMatrix = 64;
bool matrixSize(const int32_t* n) { return n && *n >= 1 && *n <= kLargestMatrix; }

}  // namespace

extern "C" {

// A null name returns null without calling getenv.
const char* silgenv_c(const char* name) { return name ? std::getenv(name) : nullptr; }

// The command is only recorded, never run, and the result is always 0.
int silscmd_c(int mode, const char* command) {
    record("silscmd_c", {mode}, command ? command : "");
    return 0;
}

void ccvst1(const char* src, char* dst, const int32_t* n) { copyToHostString(src, dst, n); }
void ccvst2(const char* src, char* dst, const int32_t* n) { copyToHostString(src, dst, n); }

// Writes the unpacked text and its terminator, so dst must hold n + 1 bytes. A null or negative n
// writes only the terminator.
void cut2tc(const int32_t* packed, const int32_t* n, char* dst) {
    if (!dst) return;
    const std::string text = unpackText(packed, n ? std::max(*n, 0) : 0);
    std::memcpy(dst, text.c_str(), text.size() + 1);
}

// Trailing blanks are dropped, so "ab  " with *n = 4 gives "ab". An all-blank, null or
// negative-length source leaves dst as an empty string.
void ccv2tc(const char* src, const int32_t* n, char* dst) {
    if (!dst) return;
    int length = (n && src) ? *n : 0;
    while (length > 0 && src[length - 1] == ' ') --length;  // host strings are blank-padded
    if (length > 0) std::memcpy(dst, src, static_cast<size_t>(length));
    dst[length > 0 ? length : 0] = '\0';
}

// The count is recorded as given, but a negative one unpacks as no text.
void txstr(const int32_t* channel, const int32_t* mode, const int32_t* count, const int32_t* text) {
    const int n = count ? *count : 0;
    record("txstr", {channel ? *channel : 0, mode ? *mode : 0, n}, unpackText(text, std::max(n, 0)));
}

void txrset(const int32_t* channel) { record("txrset", {channel ? *channel : 0}); }
void txrqmode(const int32_t* channel, const int32_t* mode) { record("txrqmode", {channel ? *channel : 0, mode ? *mode : 0}); }

// The name is always read as 6 characters, which is three packed words.
void gpscsh(const int32_t* packedName, const int32_t* number) {
    record("gpscsh", {number ? *number : 0}, unpackText(packedName, 6));
}

// Only bit is checked; word is dereferenced, so it must point at a real word.
void sbit(int32_t* word, const int32_t* bit) { *word = static_cast<int32_t>(static_cast<uint32_t>(*word) | maskOf(bit)); }
void cbit(int32_t* word, const int32_t* bit) { *word = static_cast<int32_t>(static_cast<uint32_t>(*word) & ~maskOf(bit)); }
int ibit(const int32_t* word, const int32_t* bit) { return (static_cast<uint32_t>(*word) & maskOf(bit)) ? 1 : 0; }
void sbit32(int32_t* word, const int32_t* bit) { sbit(word, bit); }
void cbit32(int32_t* word, const int32_t* bit) { cbit(word, bit); }
int ibit32(const int32_t* word, const int32_t* bit) { return ibit(word, bit); }

// Device pixels count from the window's top left; normalised units from its
// bottom left, one unit being raster_scale pixels (the geometry of entry slot 16).
void ddudn2(const float* in, float* out) {
    // A zero scale falls back to 1 so the division below cannot be by zero.
    const float scale = grdd_c.raster_scale != 0.0f ? grdd_c.raster_scale : 1.0f;
    const float x = grdd_c.raster_x_sense >= 0.0f ? in[0] - grdd_c.raster_origin[0] : grdd_c.raster_max[0] - in[0];
    const float y = grdd_c.raster_y_sense >= 0.0f ? in[1] - grdd_c.raster_origin[1] : grdd_c.raster_max[1] - in[1];
    out[0] = x / scale;
    out[1] = y / scale;
}

// The inverse of ddudn2 with the same geometry: (2, 5) goes back to (14, 30).
void ddund2(const float* in, float* out) {
    const float scale = grdd_c.raster_scale != 0.0f ? grdd_c.raster_scale : 1.0f;
    const float x = in[0] * scale;
    const float y = in[1] * scale;
    out[0] = grdd_c.raster_x_sense >= 0.0f ? x + grdd_c.raster_origin[0] : grdd_c.raster_max[0] - x;
    out[1] = grdd_c.raster_y_sense >= 0.0f ? y + grdd_c.raster_origin[1] : grdd_c.raster_max[1] - y;
}

void mlmmul(const float* a, const float* b, float* product, const int32_t* rowsA, const int32_t* colsA,
            const int32_t* colsB) {
    if (!a || !b || !product || !matrixSize(rowsA) || !matrixSize(colsA) || !matrixSize(colsB)) return;
    const int n = *rowsA, m = *colsA, k = *colsB;
    // Matrices are row-major. Example: rowsA 2, colsA 3, colsB 1 give two entries, entry i being
    // the sum of a[i*3 + t] * b[t] over t.
    std::vector<float> result(static_cast<size_t>(n * k), 0.0f);  // the product may overwrite a or b
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < k; ++j)
            for (int t = 0; t < m; ++t) result[static_cast<size_t>(i * k + j)] += a[i * m + t] * b[t * k + j];
    std::memcpy(product, result.data(), result.size() * sizeof(float));
}

// Gauss-Jordan with partial pivoting; 0 on success, 1 for a singular matrix (inverse untouched).
// Singular is relative to the matrix's size of entries: a pivot below a millionth of the largest
// entry is what float data of a singular matrix leaves after rounding.
int mlminv(const float* a, float* inverse, const int32_t* size) {
    // Bad arguments report 1, the same as a singular matrix.
    if (!a || !inverse || !matrixSize(size)) return 1;
    const int n = *size;
    double largest = 0.0;
    for (int i = 0; i < n * n; ++i) {
        if (!std::isfinite(a[i])) return 1;
        largest = std::max(largest, std::fabs(static_cast<double>(a[i])));
    }
    if (largest == 0.0) return 1;
    // Example: with a largest entry of 1000, any pivot of at most 0.001 counts as singular.
    const double tolerance = 1e-6 * largest;
    std::vector<double> m(static_cast<size_t>(n * 2 * n), 0.0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) m[static_cast<size_t>(i * 2 * n + j)] = a[i * n + j];
        m[static_cast<size_t>(i * 2 * n + n + i)] = 1.0;
    }
    for (int c = 0; c < n; ++c) {
        // Picks the row from c down with the largest magnitude in column c, which keeps rounding
        // small.
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(m[static_cast<size_t>(r * 2 * n + c)]) > std::fabs(m[static_cast<size_t>(pivot * 2 * n + c)])) pivot = r;
        if (std::fabs(m[static_cast<size_t>(pivot * 2 * n + c)]) <= tolerance) return 1;
        for (int j = 0; j < 2 * n; ++j) std::swap(m[static_cast<size_t>(c * 2 * n + j)], m[static_cast<size_t>(pivot * 2 * n + j)]);
        const double d = m[static_cast<size_t>(c * 2 * n + c)];
        for (int j = 0; j < 2 * n; ++j) m[static_cast<size_t>(c * 2 * n + j)] /= d;
        // Clears column c from every other row, above and below, so no back substitution is needed
        // afterwards.
        for (int r = 0; r < n; ++r) {
            if (r == c) continue;
            const double f = m[static_cast<size_t>(r * 2 * n + c)];
            for (int j = 0; j < 2 * n; ++j) m[static_cast<size_t>(r * 2 * n + j)] -= f * m[static_cast<size_t>(c * 2 * n + j)];
        }
    }
    // inverse is written only here, after every pivot has passed.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) inverse[i * n + j] = static_cast<float>(m[static_cast<size_t>(i * 2 * n + n + j)]);
    return 0;
}

void mlmcop(const float* src, float* dst, const int32_t* rows, const int32_t* cols) {
    // memmove, so src and dst may overlap. rows * cols floats are copied.
    std::memmove(dst, src, sizeof(float) * static_cast<size_t>(*rows * *cols));
}

void mlvnor(float* vector, const int32_t* n) {
    double length = 0.0;
    // The squares are summed in double before the square root; a zero vector is left unchanged.
    for (int i = 0; i < *n; ++i) length += static_cast<double>(vector[i]) * vector[i];
    length = std::sqrt(length);
    if (length == 0.0) return;
    for (int i = 0; i < *n; ++i) vector[i] = static_cast<float>(vector[i] / length);
}

}  // extern "C"
