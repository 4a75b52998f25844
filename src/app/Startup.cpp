#include "app/Startup.h"

#include "app/Form2.h"

void InstallSubsystems(Form2 &)
{
}
