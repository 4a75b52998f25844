#pragma once
#include "lib/Part.h"
