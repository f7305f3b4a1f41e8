#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// One entry of a row's menu in the CSV import dialog's table.
struct CSVImportChoice {
    QString title;
    bool separator = false;
};

// What the CSV import dialog's one table shows in a step: a text per row and a menu of
// choices beside it. The table asks for rows and cells and hands the user's choices back.
class CSVImportAssigner {
public:
    virtual ~CSVImportAssigner() = default;

    virtual int numberOfRows() const = 0;
    virtual QString valueText(int row) const = 0;
    virtual QList<CSVImportChoice> choices(int row) const = 0;
    // The index of the row's current choice in `choices`; none when the menu lacks it.
    virtual std::optional<int> selectedChoice(int row) const = 0;
    // The user picked the menu entry `choice` in the row; rows out of range change nothing.
    virtual void choose(int row, int choice) = 0;
};
