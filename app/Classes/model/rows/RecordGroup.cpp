#include "app/Classes/model/rows/RecordGroup.h"

#include "app/Classes/model/entities/ATaskRecord.h"

#include "Plinth/Clock.h"

#include <QtCore/QTimeZone>

#include <algorithm>

double RecordGroup::duration() const {
    double total = 0;
    for (const RecordGroupEntry& entry : entries) {
        const auto* record = std::get_if<ATaskRecord*>(&entry);
        if (!record)
            continue;
        if ((*record)->timeEnd())
            total += (*record)->roundedDuration();
        else if (const std::optional<QDateTime> start = (*record)->timeStart())
            total += double(start->msecsTo(Clock::now())) / 1000.0;
    }
    return total;
}

double RecordGroup::revenue() const {
    double total = 0;
    for (const RecordGroupEntry& entry : entries) {
        if (const auto* record = std::get_if<ATaskRecord*>(&entry))
            total += (*record)->revenue();
    }
    return total;
}

bool RecordGroup::holdsRecords() const {
    return std::any_of(entries.cbegin(), entries.cend(), [](const RecordGroupEntry& entry) {
        return std::holds_alternative<ATaskRecord*>(entry);
    });
}

bool RecordGroup::isRunning() const {
    return std::any_of(entries.cbegin(), entries.cend(), [](const RecordGroupEntry& entry) {
        const auto* record = std::get_if<ATaskRecord*>(&entry);
        return record && !(*record)->timeEnd();
    });
}

QDateTime RecordGroup::distantFuture() {
    return QDateTime(QDate(4001, 1, 1), QTime(0, 0), Qt::UTC);
}

QDateTime RecordGroup::distantPast() {
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}
