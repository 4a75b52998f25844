#include "app/Startup.h"

#include "app/Form2.h"
#include "printing/PrintJob.h"

void InstallSubsystems(Form2 &w)
{
    (void)w;
    // Face pictures and options.

    // Text objects.

    // Label setup.

    // Spines and printing.
    printing::InstallSpinesAndPrinting(w);

    // Projects.
}
