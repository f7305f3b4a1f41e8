#pragma once

#include "app/Classes/controls/MainMenuItem.h"
#include "app/Classes/model/rows/RecordGroup.h"
#include "app/Classes/records/RecordsDeleteConfirmation.h"
#include "app/Classes/records/RecordsMenuItem.h"
#include "app/Classes/records/RecordsMenuRules.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <functional>
#include <memory>

class CustomTableViewView;
class DataModel;
class Form;
class QAction;
class QMenu;
class QWidget;
class RecordsActions;
class RecordsClipboard;
class RecordsFilterModel;
class SidebarViewController;
struct RecordFormServices;
struct TaskFormServices;

// What the records screen's commands use of the screen; the records view controller answers.
class RecordsScreen {
public:
    virtual ~RecordsScreen() = default;

    virtual DataModel& model() const = 0;
    virtual RecordFormServices recordFormServices() const = 0;
    virtual TaskFormServices taskFormServices() const = 0;
    virtual CustomTableViewView* tableViewView() const = 0;
    // The list's rows, by the table's rows.
    virtual const QList<RecordsListRow>& recordsRows() const = 0;
    virtual RecordsFilterModel& recordsFilter() const = 0;
    // None while the screen is not in a window with a sidebar.
    virtual SidebarViewController* sidebarViewController() const = 0;
    // Where forms are anchored when the row has no view.
    virtual QWidget* screenView() const = 0;
    // Brings the list up to date at once.
    virtual void refresh() = 0;
    // Builds the list anew.
    virtual void reloadRecords() = 0;
    // The find command: the records filter form by the filter button.
    virtual void showFilterForm() = 0;
};

// The commands of the records screen: its context menu, its share of the main menu, the
// clipboard, the rows' delete action and the buttons of group headers and placeholder rows.
// Every menu command ends in perform(), which acts on the row's record or on the selection;
// the screen sends its double clicks, chart clicks and keys there too.
class RecordsCommands : public QObject {
public:
    // Shows a form beside the list, from the source view.
    using FormPresenter = std::function<void(std::shared_ptr<Form> form, QWidget* sourceView)>;
    // Tells the user something that needs no answer.
    using Notice = std::function<void(const QString& title, const QString& message)>;
    // Hands a link to the desktop; whether a program took it.
    using LinkOpener = std::function<bool(const QUrl& link)>;

    // The screen's table gets the context menu.
    explicit RecordsCommands(RecordsScreen& screen);
    ~RecordsCommands() override;

    void setFormPresenter(FormPresenter presenter) { m_presentForm = std::move(presenter); }
    void setNotice(Notice notice) { m_notice = std::move(notice); }
    void setLinkOpener(LinkOpener opener) { m_openLink = std::move(opener); }
    void setAskBeforeDeleting(RecordsDeleteConfirmation::Ask ask) {
        m_deleteConfirmation->setAsk(std::move(ask));
    }

    QMenu* contextMenu() const { return m_contextMenu; }
    // Shows, ticks and enables the context menu's items for the row's record.
    void updateContextMenu(int row);
    // The list's row of the context menu while it is open (and shortly after), else the
    // selected row; -1 for none.
    int menuRow() const;

    // Any negative row: no row.
    void perform(RecordsMenuItem command, int row);

    void copySelectedRecords();
    void pasteRecords();

    void updateMainMenuItem(QAction* item);
    bool validateMainMenuItem(QAction* item);
    void performMainMenuItem(MainMenuItem item);

    // A group header's overtime button: `difference` is tracked less expected seconds.
    void showOvertimeHint(const RecordGroup& group, QWidget* cell, double difference);
    // A placeholder row's button.
    void placeholderClicked(const EmptyCellData& placeholder, QWidget* cell);
    // The trailing action of a record or absence-day row that may be deleted: it deletes that
    // row's record alone. None for the leading edge and for every other row.
    QAction* rowAction(int row, Qt::Edge edge);

    RecordsActions& actions() const { return *m_actions; }

private:
    RecordsMenuRules rules(int row) const;
    QList<qsizetype> selectedRows() const;
    QWidget* sourceView(int row) const;
    void selectAlone(int row);
    void deselectAll();
    // Builds the form when it is shown: when the form in the pane asks first whether to save its
    // changes, the new one reads the data after that save.
    using FormMaker = std::function<std::shared_ptr<Form>()>;
    void show(FormMaker make, QWidget* sourceView);
    void showNewTimeRecordForm(AData* task, const QDateTime& date, double duration, QWidget* sourceView);
    void add(int row, QWidget* sourceView);
    void edit(int row, const QList<ATaskRecord*>& records, QWidget* sourceView);
    void openInGrandTotal(const QList<ATaskRecord*>& records);

    RecordsScreen& m_screen;
    std::unique_ptr<RecordsActions> m_actions;
    std::unique_ptr<RecordsDeleteConfirmation> m_deleteConfirmation;
    std::unique_ptr<RecordsClipboard> m_clipboard;
    QPointer<QMenu> m_contextMenu;
    QPointer<QAction> m_deleteRowAction;
    int m_rowActionRow = -1;
    FormPresenter m_presentForm;
    Notice m_notice;
    LinkOpener m_openLink;
};
