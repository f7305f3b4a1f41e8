#include "app/Classes/import/CSVImportUserAssigner.h"

#include "app/Classes/model/entities/ATaskRecord.h"

#include <QtCore/QSet>

CSVImportUserAssigner::CSVImportUserAssigner(const QList<CSVDataRow>& rows, QList<TeamMember> members)
    : m_teamUsers(std::move(members)) {
    QSet<QString> seen;
    for (const CSVDataRow& row : rows) {
        if (!seen.contains(row.user)) {
            seen.insert(row.user);
            m_csvUsers.append(row.user);
        }
    }
    if (m_teamUsers.isEmpty())
        return;
    for (int row = 0; row < m_csvUsers.size(); ++row) {
        int chosen = 0;
        for (int member = 0; member < m_teamUsers.size(); ++member) {
            if (m_teamUsers.at(member).name() == m_csvUsers.at(row)) {
                chosen = member;
                break;
            }
        }
        m_selectedUsers.insert(row, chosen);
    }
}

QMap<QString, QString> CSVImportUserAssigner::userMapping() const {
    QMap<QString, QString> mapping;
    for (int row = 0; row < m_csvUsers.size(); ++row) {
        const auto chosen = m_selectedUsers.constFind(row);
        const bool local = chosen == m_selectedUsers.constEnd() || m_teamUsers.at(*chosen).isMe();
        mapping.insert(m_csvUsers.at(row), local ? ATaskRecord::localUserID() : m_teamUsers.at(*chosen).id());
    }
    return mapping;
}

int CSVImportUserAssigner::numberOfRows() const {
    return int(m_csvUsers.size());
}

QString CSVImportUserAssigner::valueText(int row) const {
    return m_csvUsers.value(row);
}

QList<CSVImportChoice> CSVImportUserAssigner::choices(int) const {
    QList<CSVImportChoice> list;
    for (const TeamMember& member : m_teamUsers)
        list.append({member.name()});
    return list;
}

std::optional<int> CSVImportUserAssigner::selectedChoice(int row) const {
    const auto chosen = m_selectedUsers.constFind(row);
    return chosen == m_selectedUsers.constEnd() ? std::nullopt : std::optional<int>(*chosen);
}

void CSVImportUserAssigner::choose(int row, int choice) {
    if (row < 0 || row >= m_csvUsers.size() || choice < 0 || choice >= m_teamUsers.size())
        return;
    m_selectedUsers.insert(row, choice);
}
