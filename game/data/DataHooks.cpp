/*
 * Hands out one shared object, created on the first call.
 */
#include "game/data/DataHooks.h"

DataHooks& dataHooks() {
    static DataHooks hooks;
    return hooks;
}
