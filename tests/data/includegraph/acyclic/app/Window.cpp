#include "Window.h"
#include "Missing.h"
