#pragma once
// The pictures in a printed PDF, as `pdfimages -list` reports them.

#include <QDir>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// The rows of `pdfimages -list` for `pdf` that are pictures (not soft masks),
// split in columns: page, num, type, width, height, color, comp, bpc, enc, ...
// Empty when the tool could not list the file.
inline QList<QStringList> pdfImages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    p.waitForFinished(60000);
    QList<QStringList> out;
    const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(2)) {
        const QStringList c = line.simplified().split(' ');
        if (c.size() >= 14 && c.at(2) == QLatin1String("image"))
            out << c;
    }
    return out;
}

// The pictures of `pdf` as stored in it, in their order, extracted by
// `pdfimages -png` into `workDir`. Empty when the tool could not extract them.
inline QList<QImage> pdfPictures(const QString &pdf, const QString &workDir)
{
    const QString prefix = QDir(workDir).filePath(QStringLiteral("pdfpicture"));
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, prefix});
    p.waitForFinished(60000);
    QList<QImage> out;
    const QStringList files =
        QDir(workDir).entryList({QStringLiteral("pdfpicture-*.png")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        out << QImage(QDir(workDir).filePath(f));
    return out;
}
