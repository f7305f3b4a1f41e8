#include "app/Classes/scripting/intents/SiriValues.h"

std::optional<int> storedRoundingMethod(SiriRoundingMethod method) {
    if (method == SiriRoundingMethod::unknown)
        return std::nullopt;
    return 3 - int(method);
}

std::optional<SiriRoundingMethod> siriRoundingMethod(std::optional<qint64> stored) {
    if (!stored || *stored < 0 || *stored > 2)
        return std::nullopt;
    return SiriRoundingMethod(3 - int(*stored));
}
