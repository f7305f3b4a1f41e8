#include "app/Classes/model/rows/EmptyCellData.h"

#include "app/Classes/model/entities/AData.h"

#include "Plinth/Localization.h"

#include <QtCore/QUuid>

namespace {

QString freshIdentity() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

EmptyCellData::EmptyCellData(CellType type, AData* data) : m_type(type), m_data(data) {
    switch (type) {
    case CellType::noProjectsForCategory:
    case CellType::noTasks:
    case CellType::firstRecord:
    case CellType::noRecords:
    case CellType::missingRecord: {
        const QString identity = data ? data->uniqueID() : QString();
        m_uniqueID = identity.isEmpty() ? freshIdentity() : identity;
        break;
    }
    default:
        // The kinds without an object are one placeholder each, "1" to "7" in their order.
        static_assert(int(CellType::noTeamProjectsUser) - int(CellType::noProjects) + 1 == 7);
        m_uniqueID = QString::number(int(type) - int(CellType::noProjects) + 1);
        break;
    }
}

EmptyCellData::EmptyCellData(CellType type, const QDateTime& date, double duration, const QString& uuid)
    : m_type(type), m_date(date), m_duration(duration),
      m_uniqueID(uuid + QString::number(date.toMSecsSinceEpoch())) {}

bool EmptyCellData::hasAction() const {
    switch (m_type) {
    case CellType::noProjectsForCategory:
    case CellType::noTasks:
    case CellType::noRecords:
    case CellType::missingRecord:
    case CellType::noProjects:
    case CellType::noTeamProjectsAdmin:
        return true;
    default:
        return false;
    }
}

QString EmptyCellData::text() const {
    switch (m_type) {
    case CellType::noProjectsForCategory:
    case CellType::noProjects:
        return localized(QStringLiteral("EmptyCellAddProject"));
    case CellType::noTasks:
        return localized(QStringLiteral("EmptyCellAddTask"));
    case CellType::firstRecord:
        return localized(QStringLiteral("EmptyCellFirstRecord"));
    case CellType::noRecords:
        return localized(QStringLiteral("EmptyCellNoRecords"));
    case CellType::missingRecord:
        return localized(QStringLiteral("EmptyCellAddRecord"));
    case CellType::noSelectableProjects:
        return localized(QStringLiteral("EmptyCellNoProjects"));
    case CellType::loading:
        return localized(QStringLiteral("EmptyCellLoading"));
    case CellType::noProjectsNewbieIntro:
        return localized(QStringLiteral("EmptyCellNoProjectsNewbieIntro"));
    case CellType::emptyArchive:
        return localized(QStringLiteral("EmptyCellEmptyArchive"));
    case CellType::noTeamProjectsAdmin:
        return localized(QStringLiteral("EmptyCellNoTeamProjectsAdmin"));
    case CellType::noTeamProjectsUser:
        break;
    }
    return localized(QStringLiteral("EmptyCellNoTeamProjectsUser"));
}
