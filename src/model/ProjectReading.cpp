/*
 * Turns a project archive into one ProjectReading value, or into a refusal carrying a single
 * reason. ReadProject checks the signature, unpacks into a folder of its own and hands that folder
 * to ReadUnpackedProject, which fills the reading step by step: texts, control states, picture
 * paths, then the UTF-8 texts laid over the first two. Each failure leaves through refused(),
 * which empties the reading, so a caller finds either a complete result or none. The unpacking
 * folder's lifetime hangs on a shared pointer that joins the reading only on success.
 */
#include "model/ProjectReading.h"

#include "model/FileUtil.h"
#include "model/ProjectMembers.h"
#include "model/Strings.h"
#include "model/Utf8TextsFile.h"
#include "model/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSize>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace project {

namespace {

ProjectReading refused(ProjectReading reading, ProjectRefusal refusal, QString why)
{
    // Must come before stageDir is cleared below, as it needs the path: "/tmp/open-a1B2c3/x.set"
    // in a reason becomes "x.set".
    if (!reading.stageDir.isEmpty())
        why.replace(reading.stageDir, QString());
    reading.refusal = refusal;
    reading.reason = why;
    reading.texts = TextObjectSections();
    reading.states.clear();
    reading.pictures = {};
    reading.stageDir.clear();
    reading.staging.reset();
    return reading;
}

// What the header of a picture file states, read without decoding anything:
// whether the loader reads it at all, and its size (invalid when the header
// states none).
struct PictureHeader {
    bool readable = false;
    QSize size;
};

PictureHeader readPictureHeader(const QString &path)
{
    QFile f(path);
    if (!files::openRegularFile(f, path))
        return {};
    QImageReader probe(&f);
    // The format is told from the bytes, so a working copy named .bmp may hold a picture of
    // another format.
    probe.setDecideFormatFromContent(true);
    if (!probe.canRead())
        return {};
    return {true, probe.size()};
}

} // namespace

QString ProjectReading::stagedPath(const QString &entry) const
{
    return stageDir.isEmpty() ? QString() : stageDir + entry;
}

ProjectReading ReadProject(const QString &path, const QString &tempDir, const PictureBudgets &budgets)
{
    ProjectReading reading;
    {
        // The block closes the archive before UnzipAll opens it by path. A file shorter than two
        // bytes fails the comparison too.
        QFile f(path);
        if (!files::openRegularFile(f, path) || f.read(2) != "PK")
            return refused(std::move(reading), ProjectRefusal::NotAProject, ResString(1198));
    }
    // Checked before the slash is added: an empty name would otherwise become "/", the root
    // folder.
    if (tempDir.isEmpty())
        return refused(std::move(reading), ProjectRefusal::NoTemporaryFolder, ResString(1197));
    const QString base = tempDir.endsWith(QLatin1Char('/')) ? tempDir : tempDir + QLatin1Char('/');
    auto staging = std::make_shared<QTemporaryDir>(base + QStringLiteral("open-XXXXXX"));
    if (!staging->isValid())
        return refused(std::move(reading), ProjectRefusal::NoUnpackingFolder,
                       WithReason(ResString(1199), staging->errorString()));
    const QString stage = staging->path() + QLatin1Char('/');
    QString why;
    if (!UnzipAll(stage, path, projectUnzipRules(), &why)) {
        // Set only so that refused() can cut the folder out of the reason; it is cleared again
        // there.
        reading.stageDir = stage;
        return refused(std::move(reading), ProjectRefusal::Unpacking, why);
    }
    reading = ReadUnpackedProject(stage, budgets);
    // A refused project's folder goes now, with everything unpacked into it.
    if (reading.read())
        reading.staging = std::move(staging);
    return reading;
}

ProjectReading ReadUnpackedProject(const QString &stageDir, const PictureBudgets &budgets)
{
    ProjectReading reading;
    reading.stageDir = stageDir.endsWith(QLatin1Char('/')) ? stageDir : stageDir + QLatin1Char('/');
    const QString &stage = reading.stageDir;
    QString why;

    {
        const auto bytes = files::readWholeFile(stage + textObjectFileName(), MaxProjectBytes, &why);
        // Both steps share `why`, and parsing is skipped when the file could not be read, so the
        // reason comes from the step that failed.
        auto texts = bytes ? readTextObjects(*bytes, &why) : std::nullopt;
        if (!texts)
            return refused(std::move(reading), ProjectRefusal::TextObjects, why);
        reading.texts = std::move(*texts);
    }
    {
        const auto bytes = files::readWholeFile(stage + controlStateFileName(), MaxControlStateBytes, &why);
        const auto pairs = bytes ? parseControlState(*bytes, &why) : std::nullopt;
        auto states = pairs ? resolveControlState(ControlStateTable(), *pairs, &why) : std::nullopt;
        if (!states)
            return refused(std::move(reading), ProjectRefusal::ControlStates, why);
        reading.states = std::move(*states);
    }

    // The faces whose picture the project holds.
    for (Face f : AllFaces) {
        const QString staged = stage + WorkingCopyName(f);
        const QFileInfo fi(staged);
        if (fi.isFile() && fi.size() > 0)
            reading.pictures[f] = staged;
    }
    // Pictures too large to decode, alone or together, are refused from their
    // headers.
    qint64 designPixels = 0;
    std::optional<Face> overBudget;
    for (Face f : AllFaces) {
        if (reading.pictures[f].isEmpty())
            continue;
        const PictureHeader header = readPictureHeader(reading.pictures[f]);
        // Such a picture adds nothing to the pixel sum, but its file still counts in the byte sum
        // below.
        if (!header.readable || !header.size.isValid())
            continue;
        // Widened before multiplying: 50000 x 50000 is 2,500,000,000, more than a 32-bit int
        // holds.
        const qint64 pixels = qint64(header.size.width()) * header.size.height();
        if (pixels > budgets.picturePixels)
            return refused(std::move(reading), ProjectRefusal::PictureTooLarge,
                           ResString(1107).trimmed() + QLatin1Char('\n') +
                               ResString(1204)
                                   .arg(header.size.width())
                                   .arg(header.size.height())
                                   .arg(budgets.picturePixels / 1'000'000));
        designPixels += pixels;
        // Only the first face to cross the limit is kept, while the sum runs on so that the
        // message gives the full total. With a limit of 100 million and faces of 60, 50 and 30
        // million, the second face is named and the total reads 140.0. A later face too large by
        // itself is still refused as PictureTooLarge first.
        if (!overBudget && designPixels > budgets.designPixels)
            overBudget = f;
    }
    if (overBudget)
        return refused(std::move(reading), ProjectRefusal::DesignPixels,
                       ResString(1195)
                           .arg(QString::number(double(designPixels) / 1e6, 'f', 1))
                           .arg(budgets.designPixels / 1'000'000)
                           .arg(FaceNameInMessages(*overBudget)));
    // So are picture files that together are more than a design may hold (a
    // save could not hold them again beside the texts), naming every face
    // with a picture and its share.
    {
        // Bytes to MiB with one decimal: 1572864 gives "1.5".
        const auto mib = [](qint64 bytes) { return QString::number(double(bytes) / 1048576.0, 'f', 1); };
        qint64 pictureBytes = 0;
        QStringList shares;
        for (Face f : AllFaces) {
            if (reading.pictures[f].isEmpty())
                continue;
            const qint64 bytes = QFileInfo(reading.pictures[f]).size();
            pictureBytes += bytes;
            shares << ResString(1261).arg(FaceNameInMessages(f), mib(bytes));
        }
        if (pictureBytes > budgets.designPictureBytes)
            return refused(std::move(reading), ProjectRefusal::DesignPictureBytes,
                           ResString(1260)
                               .arg(mib(pictureBytes))
                               .arg(budgets.designPictureBytes >> 20)
                               .arg(shares.join(QStringLiteral(", "))));
    }

    // Texts in UTF-8 where the Windows-1252 pieces hold '?'.
    if (QFileInfo(stage + utf8TextsFileName()).isFile()) {
        // No reason is asked for, since a failure here is passed over. This runs last because it
        // changes the texts and states already in the reading.
        if (const auto bytes = files::readWholeFile(stage + utf8TextsFileName(), MaxControlStateBytes))
            applyUtf8Texts(parseUtf8Texts(*bytes), reading.texts.texts, ControlStateTable(), reading.states);
    }
    return reading;
}

} // namespace project
