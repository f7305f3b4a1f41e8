#pragma once

#include "app/Classes/controls/ScreenViewController.h"
#include "app/Classes/import/CSVImportRowAssigner.h"
#include "app/Classes/import/CSVImportUserAssigner.h"

#include <functional>
#include <memory>

class CSVImporter;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

// The dialog that imports a CSV file: a table of the file's columns, one file row at a
// time, where the user assigns a field to each column and says whether the first row is a
// header. When a column holds users and the team has members, a second step assigns each
// user of the file to a member before the import runs into the team's data. When the import
// has ended the dialog says what it stored and left out, and closes its window.
class DialogCSVImportViewController : public ScreenViewController {
public:
    // Hands the team's members to its argument, later or at once.
    using MembersSource = std::function<void(std::function<void(const QList<TeamMember>&)>)>;
    // Shows a warning with its title and message.
    using AlertPresenter = std::function<void(const QString& title, const QString& message)>;
    // Told when the import has stored its records or was cancelled; not after a failure.
    using ImportEnded = std::function<void()>;

    // Without `members` a file's users are imported as it names them.
    DialogCSVImportViewController(std::shared_ptr<CSVImporter> csvImporter, bool eraseData,
                                  MembersSource members = {});
    ~DialogCSVImportViewController() override;

    // A warning alert unless a test answers instead.
    void setAlertPresenter(AlertPresenter presenter);
    void setImportEnded(ImportEnded ended);

    CSVImporter& csvImporter() const { return *m_csvImporter; }
    const QList<QStringList>& splittedData() const { return m_splittedData; }
    CSVImportRowAssigner& rowAssigner() const { return *m_csvImportRowAssigner; }
    // None until the user step begins.
    CSVImportUserAssigner* userAssigner() const { return m_csvImportUserAssigner.get(); }
    // The table's source in the current step.
    CSVImportAssigner& currentAssigner() const;

    QTableView* tableView() const { return m_tableView; }
    QCheckBox* skipHeaderCheckbox() const { return m_skipHeaderCheckbox; }
    QLabel* currentRowLabel() const { return m_currentRowLabel; }
    QPushButton* importButton() const { return m_importButton; }
    QPushButton* goLeftButton() const { return m_goLeftButton; }
    QPushButton* goRightButton() const { return m_goRightButton; }

    void viewDidLoad() override;
    void reloadRows();
    void refreshControls();
    void showPreviousRow();
    void showNextRow();
    void importRequested();

protected:
    ControllerView* makeView() override;

private:
    class TableModel;
    class ChoiceDelegate;

    // The columns' fields as the file's names and values suggest them.
    void assignColumns();
    bool prepareRows();
    // Why no row could be imported: the values that could not be read, the forms that are.
    QString noRowsMessage();
    void teamMembersLoaded(const QList<TeamMember>& members);
    void startImport();
    void importFinished(const QString& error);
    void showAlert(const QString& message);
    void setAssigner(CSVImportAssigner* assigner);

    std::shared_ptr<CSVImporter> m_csvImporter;
    bool m_eraseData;
    MembersSource m_members;
    AlertPresenter m_alertPresenter;
    ImportEnded m_importEnded;
    QList<QStringList> m_splittedData;
    std::unique_ptr<CSVImportRowAssigner> m_csvImportRowAssigner;
    std::unique_ptr<CSVImportUserAssigner> m_csvImportUserAssigner;
    bool m_started = false;
    bool m_waitingForMembers = false;

    QTableView* m_tableView = nullptr;
    TableModel* m_tableModel = nullptr;
    QCheckBox* m_skipHeaderCheckbox = nullptr;
    QLabel* m_currentRowLabel = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_goLeftButton = nullptr;
    QPushButton* m_goRightButton = nullptr;
};
