// The print preview window: the page's drop shadow shows against the window.

#include "printing/Form1.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QtTest>

#include <cstdlib>

class TstPreview : public QObject {
    Q_OBJECT
private slots:
    void shadowHasThePalettesShadowColour()
    {
        Form1 *f = Form1::instance(true);
        QVERIFY(f);
        f->setPageTwips(2000, 3000);
        const QColor shadow = f->palette().color(QPalette::Shadow);
        const QColor window = f->palette().color(QPalette::Window);
        QCOMPARE(f->Picture2->palette().color(QPalette::Window), shadow);
        QVERIFY(f->Picture2->autoFillBackground());

        // What is painted: the shadow's free strip (right of and below the
        // page) is the shadow colour, clearly apart from the window's own grey.
        const QImage shot = f->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect s = f->Picture2->geometry();
        const QColor strip = shot.pixelColor(s.right() - 1, s.bottom() - 1);
        QCOMPARE(strip.rgb(), shadow.rgb());
        const QColor beside = shot.pixelColor(s.right() + 2, s.top() + 2);
        QCOMPARE(beside.rgb(), window.rgb());
        const int contrast = std::abs(qGray(strip.rgb()) - qGray(beside.rgb()));
        QVERIFY2(contrast >= 40, qPrintable(QStringLiteral("shadow %1 on window %2")
                                                .arg(strip.name(), beside.name())));
        delete f;
    }
};

QTEST_MAIN(TstPreview)
#include "tst_preview.moc"
