#include "a/B.h"
#include "a/C.h"
