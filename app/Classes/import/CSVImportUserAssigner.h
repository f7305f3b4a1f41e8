#pragma once

#include "app/Classes/import/CSVDataRow.h"
#include "app/Classes/import/CSVImportAssigner.h"
#include "app/Classes/model/team/TeamMember.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QStringList>

// The user step of the CSV import dialog: one table row per user the file names, with the
// team member whose records they become. A member of the same name is chosen at first,
// else the first member.
class CSVImportUserAssigner : public CSVImportAssigner {
public:
    CSVImportUserAssigner(const QList<CSVDataRow>& rows, QList<TeamMember> members);

    const QStringList& csvUsers() const { return m_csvUsers; }
    const QList<TeamMember>& teamUsers() const { return m_teamUsers; }
    // The user identifier for each user of the file: the member's, or the local user's
    // when nobody or the user of this program was chosen.
    QMap<QString, QString> userMapping() const;

    int numberOfRows() const override;
    QString valueText(int row) const override;
    QList<CSVImportChoice> choices(int row) const override;
    std::optional<int> selectedChoice(int row) const override;
    void choose(int row, int choice) override;

private:
    QStringList m_csvUsers;
    QList<TeamMember> m_teamUsers;
    // Indexes into `m_teamUsers`, by row.
    QHash<int, int> m_selectedUsers;
};
