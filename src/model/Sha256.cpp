/*
 * Computes the SHA-256 digest of a buffer with one of two interchangeable block functions, one in
 * plain C++ and one built on the x86 SHA instructions. digest() chooses between them and run()
 * drives the choice: it passes on the whole 64-byte blocks, then a padded tail of one or two more,
 * and writes the state out as 32 bytes. Both block functions take and leave the state as eight
 * words in the order a to h, so run() need not know which it calls. Nothing is shared between
 * calls but constant tables and the remembered answer of the processor check.
 */
#include "model/Sha256.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
// Set for x86 builds only. The CPUID query, shaBlocks() and the choice in digest() all depend on
// it, so other processors compile the portable path alone.
#define SW_SHA_X86 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace sha256 {

namespace {

// The alignment is needed: shaBlocks() loads four constants at a time with _mm_load_si128, which
// faults on an address that is not a multiple of 16.
alignas(16) constexpr std::uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::uint32_t Initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// Reads byte by byte, so neither the alignment of p nor the byte order of the machine matters: 61
// 62 63 80 gives 0x61626380.
std::uint32_t bigEndian32(const unsigned char *p)
{
    // Each byte is widened before its shift, as a plain unsigned char would become a signed int
    // and 0x80 << 24 does not fit in one.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// `count` blocks of 64 bytes into the state, in plain C++.
void portableBlocks(std::uint32_t h[8], const unsigned char *p, std::size_t count)
{
    std::uint32_t w[64];
    for (; count > 0; --count, p += 64) {
        for (int t = 0; t < 16; ++t)
            w[t] = bigEndian32(p + 4 * t);
        // Goes upwards one word at a time, because w[t] needs w[t - 2], which from t = 18 on is
        // itself a computed word.
        for (int t = 16; t < 64; ++t) {
            const std::uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
            const std::uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
            w[t] = w[t - 16] + s0 + w[t - 7] + s1;
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int t = 0; t < 64; ++t) {
            const std::uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
            const std::uint32_t ch = (e & f) ^ (~e & g);
            const std::uint32_t t1 = hh + s1 + ch + K[t] + w[t];
            const std::uint32_t s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
            const std::uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
            // The variables move down one place from the end, so each is read before it is
            // overwritten; e and a take the new sums last.
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + s0 + maj;
        }
        // The result of the rounds is added to the state from before the block, modulo 2^32
        // through unsigned wrap-around. The next block starts from these sums.
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
        h[5] += f;
        h[6] += g;
        h[7] += hh;
    }
}

#ifdef SW_SHA_X86

// Tests the three features that shaBlocks() is compiled for; on a processor lacking one of them
// its instructions would be illegal. A CPUID leaf the processor does not offer counts as no.
bool cpuHasShaInstructions()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    const bool ssse3 = ecx & (1u << 9), sse41 = ecx & (1u << 19);
    if (!ssse3 || !sse41 || !__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        return false;
    return ebx & (1u << 29);
}

// The same with the SHA extensions: the state is held as ABEF and CDGH, each
// group of four rounds takes four message words (the first sixteen from the
// block, the others from the four before them).
__attribute__((target("sha,sse4.1,ssse3"))) void shaBlocks(std::uint32_t h[8], const unsigned char *p,
                                                           std::size_t count)
{
    // Reverses the bytes within each 32-bit lane, the vector form of bigEndian32().
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h));
    __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + 4));
    // The letters at the line ends name the lanes from the highest to the lowest. The loaded h has
    // a in its lowest lane, so it would read DCBA in that notation.
    tmp = _mm_shuffle_epi32(tmp, 0xB1);              // CDAB
    state1 = _mm_shuffle_epi32(state1, 0x1B);        // EFGH
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8); // ABEF
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);     // CDGH

    for (; count > 0; --count, p += 64) {
        // Kept for the addition after the last round, as state0 and state1 are overwritten on the
        // way.
        const __m128i abef = state0, cdgh = state1;
        __m128i m[4];
        // Four rounds with the message words of group k (m[k & 3]).
#define SW_SHA_ROUNDS(k)                                                                                             \
    do {                                                                                                             \
        if ((k) < 4) {                                                                                               \
            m[(k) & 3] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * (k))), byteSwap); \
        } else {                                                                                                     \
            const __m128i sum = _mm_add_epi32(_mm_sha256msg1_epu32(m[(k) & 3], m[((k) + 1) & 3]),                  \
                                              _mm_alignr_epi8(m[((k) + 3) & 3], m[((k) + 2) & 3], 4));              \
            m[(k) & 3] = _mm_sha256msg2_epu32(sum, m[((k) + 3) & 3]);                                               \
        }                                                                                                            \
        __m128i msg = _mm_add_epi32(m[(k) & 3], _mm_load_si128(reinterpret_cast<const __m128i *>(K + 4 * (k))));   \
        state1 = _mm_sha256rnds2_epu32(state1, state0, msg);                                                         \
        msg = _mm_shuffle_epi32(msg, 0x0E);                                                                          \
        state0 = _mm_sha256rnds2_epu32(state0, state1, msg);                                                         \
    } while (false)
        // Each group does two rounds twice. The instruction takes its two words from the low half
        // of msg, so the shuffle by 0x0E brings the upper two down for the second call. The two
        // state registers swap roles after each call and are back in place after the group.
        SW_SHA_ROUNDS(0);
        SW_SHA_ROUNDS(1);
        SW_SHA_ROUNDS(2);
        SW_SHA_ROUNDS(3);
        // From here m is a ring of the last four groups, so the groups must run in ascending
        // order. Group 4 replaces words 0 to 3 in m[0] by words 16 to 19, made from words 0 to 4,
        // 9 to 12, 14 and 15; the last two of them also need the new words 16 and 17.
        SW_SHA_ROUNDS(4);
        SW_SHA_ROUNDS(5);
        SW_SHA_ROUNDS(6);
        SW_SHA_ROUNDS(7);
        SW_SHA_ROUNDS(8);
        SW_SHA_ROUNDS(9);
        SW_SHA_ROUNDS(10);
        SW_SHA_ROUNDS(11);
        SW_SHA_ROUNDS(12);
        SW_SHA_ROUNDS(13);
        SW_SHA_ROUNDS(14);
        SW_SHA_ROUNDS(15);
#undef SW_SHA_ROUNDS
        state0 = _mm_add_epi32(state0, abef);
        state1 = _mm_add_epi32(state1, cdgh);
    }

    // Undoes the rearrangement from the start, so that h again holds a to h in memory order.
    tmp = _mm_shuffle_epi32(state0, 0x1B);      // FEBA
    state1 = _mm_shuffle_epi32(state1, 0xB1);   // DCHG
    state0 = _mm_blend_epi16(tmp, state1, 0xF0); // DCBA
    state1 = _mm_alignr_epi8(state1, tmp, 8);   // HGFE
    _mm_storeu_si128(reinterpret_cast<__m128i *>(h), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(h + 4), state1);
}

#endif

using BlockFunction = void (*)(std::uint32_t h[8], const unsigned char *p, std::size_t count);

QByteArray run(const char *data, qsizetype size, BlockFunction blocks)
{
    std::uint32_t h[8];
    std::memcpy(h, Initial, sizeof h);
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    // A negative size is hashed as empty input. With length 0 neither data nor p is read, so a
    // null pointer is allowed there.
    const std::size_t length = size > 0 ? std::size_t(size) : 0;
    const std::size_t whole = length / 64;
    if (whole > 0)
        blocks(h, p, whole);
    // The last bytes, the 1 bit, zeros and the length in bits: one block or two.
    unsigned char tail[128] = {};
    const std::size_t rest = length - whole * 64;
    if (rest > 0)
        std::memcpy(tail, p + whole * 64, rest);
    tail[rest] = 0x80;
    // The padding needs 9 bytes, one for 0x80 and eight for the length. A rest of 55 makes 64 and
    // fits one block; 56 makes 65 and takes two.
    const std::size_t tailBlocks = rest + 9 <= 64 ? 1 : 2;
    const std::uint64_t bits = std::uint64_t(length) * 8;
    // Big-endian: i = 0 puts the lowest byte of the bit count in the last byte of the final block.
    for (int i = 0; i < 8; ++i)
        tail[tailBlocks * 64 - 1 - std::size_t(i)] = static_cast<unsigned char>(bits >> (8 * i));
    blocks(h, tail, tailBlocks);

    QByteArray out(32, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i) {
        out[4 * i] = char(h[i] >> 24);
        out[4 * i + 1] = char(h[i] >> 16);
        out[4 * i + 2] = char(h[i] >> 8);
        out[4 * i + 3] = char(h[i]);
    }
    return out;
}

} // namespace

bool usesShaInstructions()
{
#ifdef SW_SHA_X86
    // Initialised on the first call only, which C++ guarantees also when several threads arrive
    // together.
    static const bool has = cpuHasShaInstructions();
    return has;
#else
    return false;
#endif
}

QByteArray digest(const char *data, qsizetype size)
{
#ifdef SW_SHA_X86
    if (usesShaInstructions())
        return run(data, size, shaBlocks);
#endif
    return run(data, size, portableBlocks);
}

QByteArray portableDigest(const char *data, qsizetype size) { return run(data, size, portableBlocks); }

} // namespace sha256
