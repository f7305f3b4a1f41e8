#include "app/Classes/import/ImportReport.h"

#include "app/SharedClasses/NotificationController.h"

#include "Plinth/Clock.h"
#include "Plinth/Localization.h"

void ImportLeftOut::add(const QString& name) {
    if (names.size() < shownNames)
        names.append(name);
    ++count;
}

QString ImportLeftOut::text(const QString& key) const {
    if (count == 0)
        return {};
    QString shown = names.join(QStringLiteral(", "));
    if (count > names.size())
        shown += QStringLiteral(", ") + QChar(0x2026);
    return localizedCount(key, double(count)).arg(QString::number(count), shown);
}

namespace {

QString leftOutText(const QStringList& leftOut) {
    QStringList lines;
    for (const QString& line : leftOut) {
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines.isEmpty() ? QString()
                           : localized(QStringLiteral("ImportLeftOut")) + QLatin1Char('\n') +
                                 lines.join(QLatin1Char('\n'));
}

} // namespace

void ImportReport::announce(const QString& title, qsizetype imported, const QStringList& leftOut) {
    NotificationController::scheduleNotification(
        Clock::now().addSecs(1), title,
        localizedCount(QStringLiteral("ImportSuccess"), double(imported)).arg(imported), leftOutText(leftOut),
        std::nullopt, std::nullopt);
}

QString ImportReport::summary(qsizetype imported, const QStringList& leftOut) {
    const QString stored = localizedCount(QStringLiteral("ImportSuccess"), double(imported)).arg(imported);
    const QString left = leftOutText(leftOut);
    return left.isEmpty() ? stored : stored + QLatin1Char('\n') + left;
}
