#include "app/Startup.h"

#include "app/Form2.h"

void InstallSubsystems(Form2 &w)
{
    (void)w;
    // Face pictures and options.
    w.InstallFacePictures();
    w.InstallFaceOptions();

    // Text objects.

    // Label setup.

    // Spines and printing.

    // Projects.
}
