// Feeds arbitrary bytes to the MP3 tag and frame-header reader, as a whole
// file and wrapped into an ID3v2 tag of each version, so that random input
// reaches the frame walk. A read never fails hard and never reports more
// than the input holds.

#include "FuzzMemory.h"
#include "model/Mp3Info.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void readAll(const QByteArray &file)
{
    auto src = mp3::bufferSource(file);
    const mp3::Mp3Tag tag = mp3::readId3Tag(*src);
    check(tag.readable);
    check(tag.ID3Title.size() <= file.size());
    check(tag.ID3Artist.size() <= file.size());
    check(!tag.found || tag.kind != mp3::Mp3Tag::None);
    const mp3::Mp3Header head = mp3::readMp3Header(*src);
    check(head.readable);
    check(head.MP3FileSize == QString::number(file.size()));
    if (head.valid) {
        check(head.frameOffset >= 0 && head.frameOffset + 4 <= file.size());
        check(!head.MP3Duration.isEmpty());
    } else {
        check(head.MP3Duration.isEmpty());
    }
}

QByteArray wrapped(int major, const QByteArray &body)
{
    QByteArray t = "ID3";
    t += char(major);
    t += char(0);
    t += char(body.isEmpty() ? 0 : (body[0] & 0xC0)); // unsynchronised, extended header
    const quint32 n = quint32(body.size());
    for (int k = 0; k < 4; ++k)
        t += char((n >> (21 - 7 * k)) & 0x7F);
    return t + body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    readAll(input);
    for (int major = 2; major <= 4; ++major)
        readAll(wrapped(major, input));
    return 0;
}
