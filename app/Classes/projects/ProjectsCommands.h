#pragma once

#include "app/Classes/controls/MainMenuItem.h"
#include "app/Classes/projects/DeleteConfirmation.h"
#include "app/Classes/projects/ProjectsMenuItem.h"
#include "app/Classes/projects/ProjectsMenuRules.h"

#include "PlinthWidgets/CustomTableView.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <optional>

class AData;
class EmptyCellData;
class Form;
class FormViewController;
class ProjectsActions;
class ProjectsClipboard;
class ProjectsViewController;
class QAction;
class QMenu;
class QWidget;

// The commands of the projects screen: its context menu, its share of the main menu, the
// clipboard, the keys of the outline and the buttons of its placeholder rows. Every command
// ends in perform(), which acts on the row's object or on the selection.
class ProjectsCommands : public QObject, public CustomTableViewKeyDelegate {
public:
    // Shows a form beside the outline, from the source view.
    using FormPresenter =
        std::function<void(std::shared_ptr<Form> form, bool stickyHeaders, QWidget* sourceView)>;
    // Shows a screen beside the outline (the dashboard), from the source view.
    using ControllerPresenter =
        std::function<void(std::shared_ptr<FormViewController> controller, QWidget* sourceView)>;
    // Tells the user something that needs no answer.
    using Notice = std::function<void(const QString& title, const QString& message)>;

    // The screen's table gets the context menu and sends its keys here.
    explicit ProjectsCommands(ProjectsViewController& screen);
    ~ProjectsCommands() override;

    void setFormPresenter(FormPresenter presenter) { m_presentForm = std::move(presenter); }
    void setControllerPresenter(ControllerPresenter presenter) { m_presentController = std::move(presenter); }
    void setNotice(Notice notice) { m_notice = std::move(notice); }
    void setAskBeforeDeleting(DeleteConfirmation::Ask ask) { m_deleteConfirmation->setAsk(std::move(ask)); }

    // The outline table's context menu; the table opens it.
    QMenu* contextMenu() const { return m_contextMenu; }
    // Shows, ticks, titles and enables the context menu's items for the row's object.
    void updateContextMenu(int row);
    // The outline's row of the context menu while it is open (and shortly after), else the
    // selected row.
    int menuRow() const;
    // The selected row of the outline; -1 when none is.
    int selectedRow() const;

    void perform(ProjectsMenuItem command, int row);

    void copySelectedObjects();
    void pasteObjects();

    void updateMainMenuItem(QAction* item);
    bool validateMainMenuItem(QAction* item);
    void performMainMenuItem(MainMenuItem item);

    void enterPressed(CustomTableView* tableView, int row) override;
    void spacePressed(CustomTableView* tableView, int row) override;
    void leftPressed(CustomTableView* tableView, int row) override;
    void rightPressed(CustomTableView* tableView, int row) override;
    void doubleClicked(CustomTableView* tableView, int row) override;

    void emptyCellClicked(const EmptyCellData& placeholder, QWidget* sourceView);
    // The row's action from that edge, for the row last asked about; none for none. The
    // desktop offers no swipe: the same commands are in the menus and on the keys.
    QAction* rowAction(int row, Qt::Edge edge);

    ProjectsActions& actions() const { return *m_actions; }

    // Lists the records of the items and of everything under them on the records screen.
    void showTimes(const QList<AData*>& items);
    // The screen has a records filter to fill.
    bool showsTimes() const;

private:
    ProjectsMenuRules rules(AData* object) const;
    // The table's row shown as the outline's row; -1 for none.
    int outlineRow(int tableRow) const;
    int rowOf(const AData* object) const;
    QWidget* sourceView(int row) const;
    void selectAlone(int row);
    void show(std::shared_ptr<Form> form, QWidget* sourceView, bool stickyHeaders = true);
    // The same with a form built when it is shown: when the form in the pane asks first
    // whether to save its changes, the new one reads the data after that save.
    using FormMaker = std::function<std::shared_ptr<Form>()>;
    void show(FormMaker make, QWidget* sourceView, bool stickyHeaders = true);
    // The dashboard of a project or category; nothing for anything else.
    void showDashboard(AData* object, QWidget* sourceView);
    void showNewProjectForm(AData* preselected, QWidget* sourceView);
    void showEditForm(AData* object, QWidget* sourceView);
    void showAddTaskForm(AData* object, QWidget* sourceView);
    void showAddSubtaskForm(AData* object, QWidget* sourceView);
    void showAddRecordForm(AData* object, QWidget* sourceView);
    void deleteItems(AData* object, const QList<AData*>& items);
    void projectFormClosed(const QVariant& data);
    void reloadOutline();
    // Opens or closes the row's object; the outline follows when that changed it.
    void setOpen(int row, bool open);

    ProjectsViewController& m_screen;
    std::unique_ptr<ProjectsActions> m_actions;
    std::unique_ptr<DeleteConfirmation> m_deleteConfirmation;
    std::unique_ptr<ProjectsClipboard> m_clipboard;
    QPointer<QMenu> m_contextMenu;
    QAction* m_leadingAction = nullptr;
    QAction* m_trailingAction = nullptr;
    int m_rowActionRow = -1;
    FormPresenter m_presentForm;
    ControllerPresenter m_presentController;
    Notice m_notice;
};
