#include "app/Classes/import/CSVImportRowAssigner.h"

#include "app/Classes/import/CSVImporter.h"

#include "Plinth/Localization.h"

#include <algorithm>

CSVImportRowAssigner::CSVImportRowAssigner(QList<QStringList> splittedData, QStringList selectedCSVColumns)
    : m_splittedData(std::move(splittedData)), m_selectedCSVColumns(std::move(selectedCSVColumns)) {
    // One choice per column of the first row, none beyond.
    m_selectedCSVColumns.resize(m_splittedData.isEmpty() ? 0 : m_splittedData.first().size());
}

const QStringList& CSVImportRowAssigner::csvHeaderRow() const {
    return CSVImporter::fieldKeys();
}

void CSVImportRowAssigner::moveVisibleCSVRow(int step) {
    m_visibleCSVRow = std::min(std::max(m_visibleCSVRow + step, 0), int(m_splittedData.size()) - 1);
    m_visibleCSVRow = std::max(m_visibleCSVRow, 0);
}

const QList<std::optional<QString>>& CSVImportRowAssigner::choiceKeys() {
    static const QList<std::optional<QString>> keys = [] {
        QList<std::optional<QString>> list{QString(), std::nullopt};
        for (const QString& key : CSVImporter::fieldKeys())
            if (key != QLatin1String("sum"))
                list.append(key);
        return list;
    }();
    return keys;
}

int CSVImportRowAssigner::numberOfRows() const {
    return m_splittedData.isEmpty() ? 0 : int(m_splittedData.first().size());
}

QString CSVImportRowAssigner::valueText(int row) const {
    return m_splittedData.value(m_visibleCSVRow).value(row);
}

QList<CSVImportChoice> CSVImportRowAssigner::choices(int) const {
    QList<CSVImportChoice> list;
    for (const std::optional<QString>& key : choiceKeys()) {
        if (!key)
            list.append({QString(), true});
        else if (key->isEmpty())
            list.append({localized(QStringLiteral("CSVImportIgnoreColumn"))});
        else
            list.append({localized(QStringLiteral("CSVColumn_") + *key)});
    }
    return list;
}

std::optional<int> CSVImportRowAssigner::selectedChoice(int row) const {
    if (row < 0 || row >= m_selectedCSVColumns.size())
        return std::nullopt;
    const qsizetype index = choiceKeys().indexOf(std::optional<QString>(m_selectedCSVColumns.at(row)));
    return index < 0 ? std::nullopt : std::optional<int>(int(index));
}

void CSVImportRowAssigner::choose(int row, int choice) {
    if (row < 0 || row >= m_selectedCSVColumns.size())
        return;
    m_selectedCSVColumns[row] = choiceKeys().value(choice).value_or(QString());
}
