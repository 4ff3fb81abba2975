/*
 * Clears the process's dumpable flag through prctl; the call's result is discarded.
 */
#include "base/private_memory.h"

#include <sys/prctl.h>

namespace tavrel {

void MakeMemoryPrivate() {
    (void)prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace tavrel
