#include "app/Startup.h"

#include "app/Form2.h"

void InstallSubsystems(Form2 &w)
{
    (void)w;
    // Face pictures and options.

    // Text objects.
    void InstallTextEditor(Form2 &); // editing/TextEditor.h
    InstallTextEditor(w);

    // Label setup.

    // Spines and printing.

    // Projects.
}
