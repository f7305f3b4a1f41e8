#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

class AData;

// The placeholder row of a list that has nothing to show in a place: an invitation to add a
// project or task, a day without records, a list still loading. Two placeholders are equal
// when their identities are: the same kind for the same object or day.
class EmptyCellData {
public:
    enum class CellType {
        noProjectsForCategory,
        noTasks,
        firstRecord,
        noRecords,
        missingRecord,
        noProjects,
        noSelectableProjects,
        loading,
        noProjectsNewbieIntro,
        emptyArchive,
        noTeamProjectsAdmin,
        noTeamProjectsUser,
    };

    // `data` is the category or project of the first three kinds; without one (or without
    // its identifier) the placeholder equals no other.
    explicit EmptyCellData(CellType type, AData* data = nullptr);
    // A day of the records list: its start, the length of the gap in seconds and the list's identity.
    EmptyCellData(CellType type, const QDateTime& date, double duration, const QString& uuid);

    CellType type() const { return m_type; }
    AData* data() const { return m_data; }
    QDateTime date() const { return m_date; }
    double duration() const { return m_duration; }
    QString uniqueID() const { return m_uniqueID; }
    // The placeholder offers an action: its cell shows a button.
    bool hasAction() const;
    // Localised; may hold line feeds.
    QString text() const;

    bool operator==(const EmptyCellData& other) const { return m_uniqueID == other.m_uniqueID; }

private:
    CellType m_type;
    AData* m_data = nullptr;
    QDateTime m_date;
    double m_duration = 0;
    QString m_uniqueID;
};
