#pragma once
// Save Project, Open Project and New without the main window: a sheet rig
// with the faces (its design, label setup, face controls, option boxes, face
// views and the picture, option, face-tools and sheet controllers), the text
// controller, and the project controller over a view of the rig's bare
// window. The rig adds the window's remaining controls that a project keeps
// (the logo column and its frames, the banner boxes, the program's command
// buttons), so that a project saved from the rig holds the same control
// states as one saved from a freshly started window. Everything is installed
// and started as the window's start-up does it in a program folder without a
// banner: the face views drawn once, the scanner buttons following this
// machine, the Save Project, Open Project and New buttons connected.

#include "SheetRig.h"

#include "editing/TextEditor.h"
#include "project/ProjectController.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace projectrig {

struct ProjectRig {
    sheetrig::SheetRig sheet; // first: everything below uses its design and controls

    // The window's controls that none of the controllers holds but a
    // project's control states keep.
    QWidget *Picture1 = nullptr;         // the logo column
    std::array<QLabel *, 44> Picture2{}; // its frames
    QLabel *Image4 = nullptr;
    QWidget *Picture24 = nullptr, *Picture25 = nullptr; // the banner boxes (disabled: no banner)
    QPushButton *Command12 = nullptr, *Command17 = nullptr, *Command18 = nullptr; // About, Help, Label Setup
    QPushButton *Command59 = nullptr, *Command60 = nullptr, *Command22 = nullptr; // Save, Open, New
    QLabel *Label6 = nullptr; // hidden: names the current project (the sheet rig's)

    // Whether a scanner source manager is present (as on the window: this
    // machine's scanner library; a test may answer instead).
    std::function<bool()> twainAvailable;
    // The save-changes question, as the window asks it (and on closing).
    std::function<bool()> SaveQuestion;

    // The sheet rig's text and project controllers.
    editing::TextController *texts = nullptr;
    project::ProjectController *projects = nullptr;

    ProjectRig();
    ~ProjectRig();
    ProjectRig(const ProjectRig &) = delete;
    ProjectRig &operator=(const ProjectRig &) = delete;

    QWidget &top() { return sheet.top(); }


private:
    void makeWindowControls();
    void makeControllers();
    void install();
    void start();
};

} // namespace projectrig
