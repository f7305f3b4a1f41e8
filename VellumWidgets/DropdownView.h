#pragma once

#include "Vellum/DropdownList.h"

#include <QtWidgets/QFrame>

#include <memory>

class QLineEdit;
class QListWidget;
class SyncSpinner;

// The pop-up list of a drop-down: a search field above 20 entries and the rows, each with
// its indentation, colour dot, name and icon, the check mark at the current choice, a line
// for a separator and dimmed text for a disabled entry. The row under the pointer is
// highlighted; arrows and Return work from the search field too. Closes on a click outside.
class DropdownView : public QFrame {
public:
    DropdownView(QList<FormItem> formItems, std::optional<qsizetype> selectedIndex, double minWidth,
                 QWidget* parent = nullptr);
    ~DropdownView() override;

    DropdownList& list() const { return *m_list; }
    QLineEdit* searchField() const { return m_searchField; }
    SyncSpinner* loadingSpinner() const { return m_loadingSpinner; }
    QListWidget* tableView() const { return m_tableView; }

    // Sizes the list to its rows and shows it over `control` (global coordinates), from the
    // control's top left corner, or its top right one right to left, or as near to it as the
    // screen allows.
    void popUp(const QRect& control);
    void updateSize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RowDelegate;
    void reloadRows();
    void showSearchState();
    void place();

    std::unique_ptr<DropdownList> m_list;
    QLineEdit* m_searchField = nullptr;
    SyncSpinner* m_loadingSpinner = nullptr;
    QListWidget* m_tableView = nullptr;
    QRect m_control;
};
