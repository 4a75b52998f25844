#include "app/Startup.h"

#include "app/Form2.h"
#include "model/Registry.h"
#include "editing/ScanDevice.h"
#include "dialogs/DialogSeam.h"
#include "printing/PrintJob.h"
#include "model/FaceSizes.h"
#include "model/LayoutSetupFile.h"
#include "setup/SetupDialog.h"

#include <memory>

namespace {
// The main window's faces as the label setup sizes them.
class MainWindowFaces : public FaceSizeTarget {
public:
    explicit MainWindowFaces(Form2 &w) : m_w(w) {}
    void setWorkOuterSize(Face face, double widthTwips, double heightTwips) override
    {
        m_w.faces[face].work->setOuterSize(widthTwips, heightTwips);
    }
    QSizeF workInnerSize(Face face) const override
    {
        const PictureBox *p = m_w.faces[face].work;
        return QSizeF(p->ScaleWidth(), p->ScaleHeight());
    }
    QSizeF viewInnerSize(Face face) const override
    {
        const PictureBox *p = m_w.faces[face].view;
        return QSizeF(p->ScaleWidth(), p->ScaleHeight());
    }
    bool doubleSizeOn() const override { return m_w.Check2->isChecked(); }
    void setScaleX(Face face, float scale) override { m_w.faces[face].frame->viewState().scaleX = scale; }
    void setScaleY(Face face, float scale) override { m_w.faces[face].frame->viewState().scaleY = scale; }
    void setFaceSize(Face face, QSizeF whole, QSizeF area) override { m_w.document.setFaceSize(face, whole, area); }

private:
    Form2 &m_w;
};
QString scannerSettingPath(const QString &key)
{
    return QStringLiteral("Software\\Quillmarsh\\Sleevewright\\") + key;
}
} // namespace

void InstallSubsystems(Form2 &w)
{
    // Face pictures and options.
    w.InstallFacePictures();
    w.InstallFaceOptions();
    w.InstallScanning();
    // The scan dialog remembers its choices per device in the program's settings.
    twain::setSettingsStore({[](const QString &key) { return GetRegValue(scannerSettingPath(key), QString()); },
                             [](const QString &key, const QString &value) { SetRegValue(scannerSettingPath(key), value); }});

    // Text objects.
    w.InstallTextEditor();

    // Label setup.
    {
        auto faces = std::make_shared<MainWindowFaces>(w);
        w.loadDefaultLayout = [&w, faces] {
            if (!LoadLayoutSetup(faces.get(), w.labelGeometry))
                w.applyBuiltInSizes(); // an unreadable default setup leaves the built-in sizes
        };
        w.setupHandler = [&w, faces] { seam::execModal(&SetupDialog(w.labelGeometry, faces.get(), &w)); };
    }

    // Turns, flips, colours and exports.
    w.InstallFaceTools();

    // About window.
    QObject::connect(w.Command12, &QPushButton::clicked, &w, &Form2::Command12_Click);

    // Spines and printing.
    w.sheets->install();

    // Projects.
    w.InstallProjects();
}
