#include "app/Classes/preferences/PreferencesTexts.h"

#include "Plinth/Localization.h"

QString minutesText(int seconds) {
    const bool singular = seconds >= 60 && seconds < 120;
    return QStringLiteral("%1 %2")
        .arg(seconds / 60)
        .arg(localized(singular ? QStringLiteral("minute") : QStringLiteral("minutes")));
}
