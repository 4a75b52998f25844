#pragma once
// SHA-256 (FIPS 180-4) of bytes held in memory: the digest a face's working
// copy is checked against, made over pictures of up to a few hundred MB.
//
// The same digest as QCryptographicHash::Sha256, several times faster: whole
// 64-byte blocks are hashed where they lie (Qt 6.4 copies its input a byte at
// a time), with the processor's SHA instructions where it has them.

#include <QByteArray>

namespace sha256 {

// The 32-byte digest of `size` bytes at `data` (`data` may be null when
// `size` is 0).
QByteArray digest(const char *data, qsizetype size);
inline QByteArray digest(const QByteArray &bytes) { return digest(bytes.constData(), bytes.size()); }

// The same without the processor's SHA instructions, whatever it has (for
// the tests, which check both ways against each other).
QByteArray portableDigest(const char *data, qsizetype size);

// Whether digest() uses the processor's SHA instructions here.
bool usesShaInstructions();

} // namespace sha256
