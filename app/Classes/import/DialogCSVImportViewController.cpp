#include "app/Classes/import/DialogCSVImportViewController.h"

#include "app/Classes/controls/DetachedWindow.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/import/CSVColumnGuess.h"
#include "app/Classes/import/CSVImporter.h"
#include "app/Classes/import/CSVReader.h"
#include "app/Classes/import/ImportReport.h"
#include "app/Classes/model/DataModel.h"

#include "Plinth/Localization.h"
#include "Plinth/Logger.h"
#include "PlinthWidgets/AlertUI.h"
#include "PlinthWidgets/WarningAlert.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kValueColumn = 0;
constexpr int kFieldColumn = 1;
// Up to this many rows every menu stays open in the table; a file of more columns opens a
// row's menu when it is clicked.
constexpr int kOpenMenus = 200;
// A menu lists this many choices and scrolls through the rest, so that it fits any screen
// wherever its row stands; the style's own menu would open all of them over the row.
constexpr int kVisibleChoices = 12;

void listChoicesBelow(QComboBox& menu) {
    menu.setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    menu.setMaxVisibleItems(kVisibleChoices);
}

} // namespace

// The table's rows as the current step's assigner gives them.
class DialogCSVImportViewController::TableModel : public QAbstractTableModel {
public:
    explicit TableModel(QObject* parent) : QAbstractTableModel(parent) {}

    CSVImportAssigner* assigner = nullptr;

    void reset(CSVImportAssigner* source) {
        beginResetModel();
        assigner = source;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() || !assigner ? 0 : assigner->numberOfRows();
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!assigner || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        if (index.column() == kValueColumn)
            return assigner->valueText(index.row());
        const std::optional<int> chosen = assigner->selectedChoice(index.row());
        return chosen ? assigner->choices(index.row()).value(*chosen).title : QString();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        return index.column() == kFieldColumn ? flags | Qt::ItemIsEditable : flags;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        return localized(section == kValueColumn ? QStringLiteral("CSVImportValueColumn")
                                                 : QStringLiteral("CSVImportFieldColumn"));
    }
    void choose(int row, int choice) {
        if (!assigner)
            return;
        assigner->choose(row, choice);
        Q_EMIT dataChanged(index(row, kFieldColumn), index(row, kFieldColumn));
    }
};

// A menu of the row's choices in the field column.
class DialogCSVImportViewController::ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(TableModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* menu = new QComboBox(parent);
        listChoicesBelow(*menu);
        if (m_model->assigner) {
            for (const CSVImportChoice& choice : m_model->assigner->choices(index.row())) {
                if (choice.separator)
                    menu->insertSeparator(menu->count());
                else
                    menu->addItem(choice.title);
            }
        }
        const int row = index.row();
        QPointer<TableModel> model(m_model);
        connect(menu, &QComboBox::activated, menu, [model, row](int choice) {
            if (model)
                model->choose(row, choice);
        });
        return menu;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* menu = static_cast<QComboBox*>(editor);
        const std::optional<int> chosen =
            m_model->assigner ? m_model->assigner->selectedChoice(index.row()) : std::nullopt;
        menu->setCurrentIndex(chosen.value_or(-1));
    }
    // Choices reach the assigner when they are made.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

private:
    TableModel* m_model;
};

DialogCSVImportViewController::DialogCSVImportViewController(std::shared_ptr<CSVImporter> csvImporter,
                                                             bool eraseData, MembersSource members)
    : m_csvImporter(std::move(csvImporter)), m_eraseData(eraseData), m_members(std::move(members)),
      m_csvImportRowAssigner(std::make_unique<CSVImportRowAssigner>(QList<QStringList>())) {}

DialogCSVImportViewController::~DialogCSVImportViewController() {
    Logger::log(QStringLiteral("DEINIT"), __FILE__, __func__, __LINE__, false);
}

void DialogCSVImportViewController::setAlertPresenter(AlertPresenter presenter) {
    m_alertPresenter = std::move(presenter);
}

void DialogCSVImportViewController::setImportEnded(ImportEnded ended) {
    m_importEnded = std::move(ended);
}

CSVImportAssigner& DialogCSVImportViewController::currentAssigner() const {
    if (m_csvImportUserAssigner)
        return *m_csvImportUserAssigner;
    return *m_csvImportRowAssigner;
}

ControllerView* DialogCSVImportViewController::makeView() {
    auto* view = new ScreenView(*this);
    view->setBackgroundColorName(QStringLiteral("backgroundColor_macOS"));
    view->setMinimumSize(520, 420);

    m_tableView = new QTableView(view);
    m_tableModel = new TableModel(m_tableView);
    m_tableView->setModel(m_tableModel);
    m_tableView->setItemDelegateForColumn(kFieldColumn, new ChoiceDelegate(m_tableModel, m_tableView));
    m_tableView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setSectionResizeMode(kValueColumn, QHeaderView::Stretch);
    // The menus keep the width of their longest choice, whichever is chosen.
    m_tableView->horizontalHeader()->setSectionResizeMode(kFieldColumn, QHeaderView::Fixed);

    m_skipHeaderCheckbox = new QCheckBox(view);
    m_goLeftButton = new QPushButton(QStringLiteral("‹"), view);
    m_goRightButton = new QPushButton(QStringLiteral("›"), view);
    m_currentRowLabel = new QLabel(view);
    m_currentRowLabel->setAlignment(Qt::AlignCenter);
    m_importButton = new QPushButton(view);
    m_importButton->setDefault(true);

    auto* paging = new QHBoxLayout;
    paging->addWidget(m_skipHeaderCheckbox);
    paging->addStretch(1);
    paging->addWidget(m_goLeftButton);
    paging->addWidget(m_currentRowLabel);
    paging->addWidget(m_goRightButton);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(m_importButton);
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(m_tableView, 1);
    layout->addLayout(paging);
    layout->addLayout(actions);

    QPointer<DialogCSVImportViewController> self(this);
    QObject::connect(m_goLeftButton, &QPushButton::clicked, view, [self] {
        if (self)
            self->showPreviousRow();
    });
    QObject::connect(m_goRightButton, &QPushButton::clicked, view, [self] {
        if (self)
            self->showNextRow();
    });
    QObject::connect(m_skipHeaderCheckbox, &QCheckBox::toggled, view, [self] {
        if (!self)
            return;
        self->reloadRows();
        self->refreshControls();
    });
    QObject::connect(m_importButton, &QPushButton::clicked, view, [self] {
        if (self)
            self->importRequested();
    });
    return view;
}

void DialogCSVImportViewController::viewDidLoad() {
    m_skipHeaderCheckbox->setText(localized(QStringLiteral("CSVImportSkipHeaderCheckbox")));
    reloadRows();
    if (CSVColumnGuess::firstRowNamesFields(
            m_splittedData, [this](const QString& text) { return m_csvImporter->valueKind(text); })) {
        const QSignalBlocker quiet(m_skipHeaderCheckbox);
        m_skipHeaderCheckbox->setChecked(true);
        m_csvImporter->setSkipHeaderRow(true);
        assignColumns();
    }
    refreshControls();
}

void DialogCSVImportViewController::setAssigner(CSVImportAssigner* assigner) {
    if (!m_tableModel)
        return;
    m_tableModel->reset(assigner);
    const int rows = m_tableModel->rowCount(QModelIndex());
    for (int row = 0; row < std::min(rows, kOpenMenus); ++row)
        m_tableView->openPersistentEditor(m_tableModel->index(row, kFieldColumn));
    QComboBox measure;
    measure.setFont(m_tableView->font());
    listChoicesBelow(measure);
    QSet<QString> titles;
    for (int row = 0; row < rows; ++row)
        for (const CSVImportChoice& choice : assigner->choices(row))
            if (!choice.separator && !titles.contains(choice.title)) {
                titles.insert(choice.title);
                measure.addItem(choice.title);
            }
    m_tableView->horizontalHeader()->resizeSection(kFieldColumn, measure.sizeHint().width());
}

void DialogCSVImportViewController::reloadRows() {
    m_csvImporter->setSkipHeaderRow(m_skipHeaderCheckbox && m_skipHeaderCheckbox->isChecked());
    QList<QStringList> rows;
    const CSVReader::Result result = CSVReader(m_csvImporter->csvBytes(), m_csvImporter->detectSeparator())
                                         .read([&rows](const QStringList& fields) {
                                             rows.append(fields);
                                             return true;
                                         });
    if (result == CSVReader::Result::cannotOpen)
        return;
    m_splittedData = rows;
    assignColumns();
}

void DialogCSVImportViewController::assignColumns() {
    m_csvImportRowAssigner = std::make_unique<CSVImportRowAssigner>(
        m_splittedData,
        CSVColumnGuess::keys(m_splittedData, m_csvImporter->skipHeaderRow(),
                             [this](const QString& text) { return m_csvImporter->valueKind(text); }));
    if (!m_csvImportUserAssigner)
        setAssigner(m_csvImportRowAssigner.get());
}

void DialogCSVImportViewController::refreshControls() {
    const bool userStep = m_csvImportUserAssigner != nullptr;
    if (ControllerView* view = loadedView(); view && view->isInWindow())
        ScreenView::widget(*this)->window()->setWindowTitle(
            localized(userStep ? QStringLiteral("CSVImportAssignUserTitle") : QStringLiteral("ImportTitle")));
    if (!m_currentRowLabel)
        return;
    m_currentRowLabel->setText(QString::number(m_csvImportRowAssigner->visibleCSVRow() + 1) +
                               QStringLiteral(" / ") + QString::number(m_splittedData.size()));
    m_importButton->setText(localized(QStringLiteral("ImportButton")));
    m_importButton->setEnabled(!m_started && !m_waitingForMembers);
    // From the reading of the rows for the import on, a header choice would not reach them;
    // once the import started, the file's text it would read them from is gone.
    m_skipHeaderCheckbox->setEnabled(!m_started && !m_waitingForMembers);
    for (QWidget* control :
         {static_cast<QWidget*>(m_skipHeaderCheckbox), static_cast<QWidget*>(m_currentRowLabel),
          static_cast<QWidget*>(m_goLeftButton), static_cast<QWidget*>(m_goRightButton)})
        control->setHidden(userStep);
    setAssigner(&currentAssigner());
}

void DialogCSVImportViewController::showPreviousRow() {
    m_csvImportRowAssigner->moveVisibleCSVRow(-1);
    refreshControls();
}

void DialogCSVImportViewController::showNextRow() {
    m_csvImportRowAssigner->moveVisibleCSVRow(1);
    refreshControls();
}

bool DialogCSVImportViewController::prepareRows() {
    m_csvImporter->setHeaderRow(m_csvImportRowAssigner->selectedCSVColumns());
    if (const std::optional<ImportError> error = m_csvImporter->prepareImportData()) {
        showAlert(error->detailedError);
        return false;
    }
    return true;
}

void DialogCSVImportViewController::importRequested() {
    // A running import reads the rows: reading them again would change them under it.
    if (m_started || m_waitingForMembers)
        return;
    if (!prepareRows())
        return;
    if (m_csvImporter->processedCSVData().isEmpty()) {
        showAlert(noRowsMessage());
        return;
    }
    if (!m_csvImportUserAssigner && m_members &&
        m_csvImportRowAssigner->selectedCSVColumns().contains(QStringLiteral("user"))) {
        m_waitingForMembers = true;
        refreshControls();
        QPointer<DialogCSVImportViewController> self(this);
        m_members([self](const QList<TeamMember>& members) {
            if (self)
                self->teamMembersLoaded(members);
        });
        return;
    }
    startImport();
}

QString DialogCSVImportViewController::noRowsMessage() {
    QStringList lines{localized(QStringLiteral("ImportCSVNoRowsMessage"))};
    const QStringList& columns = m_csvImporter->headerRow();
    const auto assigned = [&columns](std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            if (columns.contains(QLatin1String(key)))
                return true;
        return false;
    };
    if (!assigned({"date", "start", "end", "start_time", "end_time", "unix_start", "unix_end"})) {
        lines.append(localized(QStringLiteral("ImportCSVNoDateColumn")));
        return lines.join(QLatin1Char('\n'));
    }
    lines.append(m_csvImporter->unreadValues());
    QSet<QString> unreadKeys;
    for (const CSVImporter::UnreadValue& value : m_csvImporter->report().unread)
        unreadKeys.insert(value.key);
    const bool days = unreadKeys.contains(QStringLiteral("date")) ||
                      unreadKeys.contains(QStringLiteral("start")) ||
                      unreadKeys.contains(QStringLiteral("end"));
    const bool times =
        unreadKeys.contains(QStringLiteral("start_time")) || unreadKeys.contains(QStringLiteral("end_time"));
    // Without a value to blame, the forms of dates are what the user can check against.
    if (days || !times)
        lines.append(localized(QStringLiteral("ImportCSVDateForms"))
                         .arg(m_csvImporter->dateFormats().join(QLatin1Char('\n'))));
    if (times)
        lines.append(localized(QStringLiteral("ImportCSVTimeForms"))
                         .arg(m_csvImporter->timeFormats().join(QLatin1Char('\n'))));
    return lines.join(QLatin1Char('\n'));
}

void DialogCSVImportViewController::teamMembersLoaded(const QList<TeamMember>& members) {
    m_waitingForMembers = false;
    if (members.isEmpty()) {
        startImport();
        return;
    }
    m_csvImportUserAssigner =
        std::make_unique<CSVImportUserAssigner>(m_csvImporter->processedCSVData(), members);
    refreshControls();
}

void DialogCSVImportViewController::startImport() {
    if (m_csvImportUserAssigner) {
        const QMap<QString, QString> mapping = m_csvImportUserAssigner->userMapping();
        for (CSVDataRow& row : m_csvImporter->processedCSVData())
            row.user = mapping.value(row.user);
        m_csvImporter->setImportIntoTeam(true);
    } else {
        // The export leaves the user empty on the local user's own rows: read back, they stay
        // the local user's rather than becoming nobody's.
        for (CSVDataRow& row : m_csvImporter->processedCSVData())
            if (row.user.isEmpty())
                row.user = ATaskRecord::localUserID();
    }
    m_started = true;
    refreshControls();
    QPointer<DialogCSVImportViewController> self(this);
    DataModel& model = m_csvImporter->model();
    model.addObserver(
        this,
        [self, &model](EventProtocol*, const QVariant& error) {
            if (!self)
                return;
            model.removeObserver(self.data(), DataModel::Event::databaseImportingDone);
            self->importFinished(error.toString());
        },
        DataModel::Event::databaseImportingDone);
    m_csvImporter->startImport(m_eraseData);
}

void DialogCSVImportViewController::importFinished(const QString& error) {
    // The dialog's window closes: the alert stands over the window that stays.
    const auto tell = [this](const QString& title, const QString& iconName, const QString& message) {
        if (m_alertPresenter)
            m_alertPresenter(title, message);
        else
            AlertUI::showAlert(title, iconName, message, localized(QStringLiteral("okButtonTitle")));
    };
    if (!error.isEmpty())
        tell(localized(QStringLiteral("ImportCSVFailedMessage")), QStringLiteral("WarningIcon"), error);
    else if (!m_csvImporter->isCancelled())
        tell(localized(QStringLiteral("ImportDoneTitle")), QStringLiteral("InfoIcon"),
             ImportReport::summary(m_csvImporter->report().imported, m_csvImporter->leftOut()));
    const ImportEnded ended = error.isEmpty() ? m_importEnded : ImportEnded();
    // Closing the window lets go of this dialog: nothing of it is used after.
    if (ControllerView* view = loadedView(); view && view->isInWindow()) {
        QWidget* window = ScreenView::widget(*this)->window();
        if (auto* detached = dynamic_cast<DetachedWindow*>(window))
            detached->closeWindow();
        else
            window->close();
    }
    if (ended)
        ended();
}

void DialogCSVImportViewController::showAlert(const QString& message) {
    const QString title = localized(QStringLiteral("ImportCSVFailedMessage"));
    if (m_alertPresenter) {
        m_alertPresenter(title, message);
        return;
    }
    auto* alert = new WarningAlert(ScreenView::widget(*this));
    QPointer<WarningAlert> shown(alert);
    alert->show(title, QStringLiteral("WarningIcon"), message, localized(QStringLiteral("okButtonTitle")), {},
                [shown](bool, int) {
                    if (shown)
                        shown->deleteLater();
                });
}
