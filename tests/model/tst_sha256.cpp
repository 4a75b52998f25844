/*
 * Checks SHA-256 digests against two independent sources: published digests of fixed messages, and
 * Qt's QCryptographicHash over generated bytes. The table-driven tests send each message through
 * both sha256::digest and sha256::portableDigest, and the sweep over lengths also through
 * KeptFile::digest. The generated bytes come from a seeded generator, so a failing length fails
 * again on the next run.
 */
#include "model/KeptFile.h"
#include "model/Sha256.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtTest>

class Sha256Test : public QObject {
    Q_OBJECT

    static QByteArray noise(qsizetype size, quint32 seed)
    {
        // The buffer starts with undefined contents; the loop below writes each byte, keeping the
        // low 8 bits of a 32-bit number.
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator random(seed);
        for (char &c : bytes)
            c = char(random.generate());
        return bytes;
    }

private slots:
    // The published examples: what FIPS 180-4 and its test vectors give.
    void knownDigests_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("empty") << QByteArray()
                               << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        // 56 bytes leave no room in a 64-byte block for the padding's 0x80 byte and 8-byte length
        // (56 + 1 + 8 = 65), so a second block is needed.
        QTest::newRow("448 bits") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                  << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
        // 1000000 = 15625 * 64, so the message ends on a block edge and the padding fills a block
        // of its own.
        QTest::newRow("a million a") << QByteArray(1000000, 'a')
                                     << QByteArray("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    }
    void knownDigests()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, hex);
        QCOMPARE(sha256::digest(message).toHex(), hex);
        QCOMPARE(sha256::portableDigest(message.constData(), message.size()).toHex(), hex);
    }

    // Every length around the block and padding edges, and large ones, give
    // Qt's digest both ways (with the processor's SHA instructions where it
    // has them, and without).
    void sameAsQtsDigest_data()
    {
        QTest::addColumn<QList<qsizetype>>("sizes");
        QList<qsizetype> small;
        for (qsizetype n = 0; n <= 300; ++n)
            small << n;
        QTest::newRow("0 to 300 bytes") << small;
        QTest::newRow("block edges") << QList<qsizetype>{511, 512, 513, 4095, 4096, 4097, 65535, 65536, 65537};
        QTest::newRow("megabytes") << QList<qsizetype>{(3 << 20) + 17, 5 << 20};
    }
    void sameAsQtsDigest()
    {
        QFETCH(QList<qsizetype>, sizes);
        for (const qsizetype size : sizes) {
            const QByteArray bytes = noise(size, quint32(size) + 1);
            const QByteArray qt = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
            QCOMPARE(sha256::digest(bytes), qt);
            QCOMPARE(sha256::portableDigest(bytes.constData(), bytes.size()), qt);
            QCOMPARE(KeptFile::digest(bytes), qt);
        }
    }

    // Any byte of the input counts: one bit changed anywhere gives another digest.
    void everyBitCounts()
    {
        QByteArray bytes = noise(200, 99);
        const QByteArray original = sha256::digest(bytes);
        // The first and last byte of the first block, the first of the second, and the last byte
        // of the message, which shares its block with the padding.
        for (qsizetype at : {qsizetype(0), qsizetype(63), qsizetype(64), qsizetype(199)}) {
            bytes[at] = char(bytes[at] ^ 1);
            QVERIFY(sha256::digest(bytes) != original);
            QCOMPARE(sha256::digest(bytes), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
            // Flipping the same bit again restores the message, so each round differs from the
            // original in one bit.
            bytes[at] = char(bytes[at] ^ 1);
        }
        QCOMPARE(sha256::digest(bytes), original);
    }
};

QTEST_GUILESS_MAIN(Sha256Test)
#include "tst_sha256.moc"
