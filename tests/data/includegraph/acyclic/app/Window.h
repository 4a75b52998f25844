#pragma once
#include "lib/Lib.h"
#include <QWidget>
