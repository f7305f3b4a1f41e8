#include "platform/dispatch/ThreadArenas.h"

#include <malloc.h>

void limitThreadArenas() {
    mallopt(M_ARENA_MAX, 2);
}
