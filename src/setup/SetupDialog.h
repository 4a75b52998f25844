#pragma once
// The label setup dialog: the view of a label geometry (the main window's,
// handed in). Created once and kept for the whole run; OK, Cancel, Save as default and a close
// through the window frame only hide it.

#include "dialogs/CdlgEx.h"
#include "model/LabelGeometry.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <vector>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
struct FaceSizeTarget;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    // `geometry` must outlive the dialog; OK and a loaded setup size `faces`
    // (none: the values alone).
    frmOptions(LabelGeometry &geometry, FaceSizeTarget *faces, QWidget *parent = nullptr);

    // The geometry the dialog shows and edits.
    LabelGeometry &geometry() const { return m_geometry; }
    FaceSizeTarget *faces() const { return m_faces; }

    // The button handlers, callable like the buttons themselves.
    void cmdOK_Click();
    void cmdCancel_Click();
    void Command1_Click(); // Save...
    void Command2_Click(); // Save as default
    void Command3_Click(); // Standard value
    void Command4_Click(); // Load Setup

    // Esc and a close through the window frame act as Cancel.
    void reject() override;
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void Form_Paint();
    void tbsOptions_Click();
    void unitClicked(bool mm);
    void syncBox(int field);
    void syncUnit();
    void showField(LabelGeometry::Field f);
    void reportLoadFailure(const QString &why);
    // The one road to the file dialogs: the chosen path, empty for Cancel.
    QString askFileName(const QString &kind);

    LabelGeometry &m_geometry;
    FaceSizeTarget *m_faces = nullptr;
    QTabBar *m_tabs = nullptr;
    std::array<QGroupBox *, 9> m_frames{};
    std::array<QLineEdit *, LabelGeometry::FieldCount> m_boxes{};
    QRadioButton *m_mm = nullptr;
    QRadioButton *m_inch = nullptr;

    // Offsets as they stood at the last repaint, with their unit; Cancel puts
    // them back.
    std::array<QString, LabelGeometry::FieldCount> m_remembered;
    bool m_rememberedMm = true;
    bool m_haveRemembered = false;

    // What the dialog's file dialogs keep between uses.
    QString m_cdlgFileName;
    QString m_cdlgFilter;
    int m_cdlgFlags = 0;
    CdlgEx m_cdlg; // this window's common dialogs
    bool m_sized = false;
};

// The dialog of the run for `geometry` and `faces`, created hidden on first
// use (with `parent` as its owner); the same instance afterwards. Asked for
// another geometry or other faces, the old dialog is deleted and a new one made.
frmOptions &SetupDialog(LabelGeometry &geometry, FaceSizeTarget *faces = nullptr, QWidget *parent = nullptr);
