#pragma once

#include "app/Classes/import/CSVImportAssigner.h"

#include <QtCore/QStringList>

// The column step of the CSV import dialog: one table row per column of the file, showing
// that column's text in the file row on view, with the field the column fills.
class CSVImportRowAssigner : public CSVImportAssigner {
public:
    // `selectedCSVColumns`: the field key each column starts with (CSVColumnGuess::keys).
    explicit CSVImportRowAssigner(QList<QStringList> splittedData, QStringList selectedCSVColumns = {});

    // The field keys, in the export's order.
    const QStringList& csvHeaderRow() const;
    const QList<QStringList>& splittedData() const { return m_splittedData; }
    // The field key chosen for each column, "" for a column left out.
    const QStringList& selectedCSVColumns() const { return m_selectedCSVColumns; }
    int visibleCSVRow() const { return m_visibleCSVRow; }
    // Moves the shown file row by `step`, staying within the file.
    void moveVisibleCSVRow(int step);

    int numberOfRows() const override;
    QString valueText(int row) const override;
    QList<CSVImportChoice> choices(int row) const override;
    std::optional<int> selectedChoice(int row) const override;
    void choose(int row, int choice) override;

private:
    // The key each menu entry stands for; none for the separator.
    static const QList<std::optional<QString>>& choiceKeys();

    int m_visibleCSVRow = 0;
    QList<QStringList> m_splittedData;
    QStringList m_selectedCSVColumns;
};
