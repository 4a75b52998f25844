#include "app/Window.h"
#include "lib/Lib.h"
