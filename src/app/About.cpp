// The About button: shows frmSplash as the about window.

#include "app/Form2.h"
#include "app/frmSplash.h"
#include "dialogs/DialogSeam.h"

void Form2::Command12_Click()
{
    // Created for each showing and destroyed when closed.
    auto *about = new frmSplash(this);
    about->makeAbout();
    seam::execModal(about);
}
