/*
 * Builds the one shared program state on the first call.
 */
#include "model/AppState.h"

AppState &App()
{
    static AppState a;
    return a;
}
