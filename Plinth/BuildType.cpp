#include "Plinth/BuildType.h"

namespace BuildType {

bool isTestFlight() {
    return VELT_BETA_BUILD;
}

bool isDebug() {
    return false;
}

} // namespace BuildType
