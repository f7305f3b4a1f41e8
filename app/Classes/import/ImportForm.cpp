#include "app/Classes/import/ImportForm.h"

#include "app/Classes/import/CSVImporter.h"
#include "app/Classes/import/DialogCSVImportViewController.h"
#include "app/Classes/import/MiteImporter.h"
#include "app/Classes/import/TimingsImporter.h"
#include "app/Classes/import/Velt1DataModelImporter.h"
#include "app/Classes/import/Velt2BackupImporter.h"
#include "app/Classes/import/Velt3BackupImporter.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/AnalyticsTracker.h"
#include "app/Classes/shell/DetachedWindow.h"
#include "app/Classes/shell/NamedColors.h"
#include "app/Classes/team/TeamMembersModel.h"

#include "platform/defaults/UserDefaults.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFileDialog>

#include <array>

namespace {

struct TypeEntry {
    ImportType type;
    const char* rawValue;
    const char* nameKey;
    const char* informativeKey;
};

constexpr std::array<TypeEntry, 6> kTypes{{
    {ImportType::csv, "csv", "ImportFromCSV", "ImportInformativeTextCSV"},
    {ImportType::velt1, "velt1", "ImportFromVelt1", "ImportInformativeTextVelt1"},
    {ImportType::velt2, "velt2", "ImportFromVelt2", "ImportInformativeTextVelt2"},
    {ImportType::velt3, "velt3", "ImportFromVelt3", "ImportInformativeTextVelt3"},
    {ImportType::timings, "timings", "ImportFromTimings", "ImportInformativeTextTimings"},
    {ImportType::mite, "mite", "ImportFromMite", "ImportInformativeTextMite"},
}};

const TypeEntry& entry(ImportType type) {
    return kTypes.at(std::size_t(type));
}

std::optional<QString> askImportFile() {
    const QString path = QFileDialog::getOpenFileName(
        nullptr, localized(QStringLiteral("ImportOpenPanelTitle")), QString(),
        QStringLiteral("(*.csv *.storedata *.data *.timingsbackup *.xml Log.json)"));
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

// The CSV dialog in a window of its own; the import form stays open beside it.
void presentCSVDialog(const std::shared_ptr<CSVImporter>& importer, bool replaceExisting,
                      const UserDefaults& frames, TeamMembersModel* membersModel) {
    DialogCSVImportViewController::MembersSource members;
    if (membersModel)
        members = [membersModel](std::function<void(const QList<TeamMember>&)> done) {
            membersModel->refresh(false, std::move(done));
        };
    auto controller =
        std::make_shared<DialogCSVImportViewController>(importer, replaceExisting, std::move(members));
    DetachedWindow::make(controller, localized(QStringLiteral("ImportTitle")), false, false, true)
        ->show(false, frames);
}

} // namespace

struct ImportForm::Private {
    DataModel& model;
    SyncController& syncController;
    AnalyticsTracker& tracker;
    std::shared_ptr<FormElementDropDown> importFromInput;
    std::shared_ptr<FormElementDropDown> importOperationInput;
    std::shared_ptr<FormElementSeparator> separator;
    std::shared_ptr<FormElementHintText> importInformativeText;
    std::shared_ptr<FormElementButton> importButton;
    FileChooser chooseFile = askImportFile;
    TeamMembersModel* membersModel = nullptr;
    CSVDialogPresenter showCSVDialog = [this](const std::shared_ptr<CSVImporter>& importer, bool replace) {
        presentCSVDialog(importer, replace, model.localPreferences().defaults(), membersModel);
    };

    std::shared_ptr<BasicImporter> makeImporter(ImportType type, const QString& path) const {
        switch (type) {
        case ImportType::csv:
            return std::make_shared<CSVImporter>(
                path, model, syncController,
                ModelEnvironment::formatter() ? *ModelEnvironment::formatter() : WorldFormatter());
        case ImportType::velt1:
            return std::make_shared<Velt1DataModelImporter>(path, model, syncController);
        case ImportType::velt2:
            return std::make_shared<Velt2BackupImporter>(path, model, syncController);
        case ImportType::velt3:
            return std::make_shared<Velt3BackupImporter>(path, model, syncController);
        case ImportType::timings:
            return std::make_shared<TimingsImporter>(path, model, syncController);
        case ImportType::mite:
            return std::make_shared<MiteImporter>(path, model, syncController);
        default:
            return nullptr;
        }
    }
};

QString ImportForm::rawValue(ImportType type) {
    return QString::fromLatin1(entry(type).rawValue);
}

std::optional<ImportType> ImportForm::parse(const QString& rawValue) {
    for (const TypeEntry& type : kTypes)
        if (rawValue == QLatin1String(type.rawValue))
            return type.type;
    return std::nullopt;
}

ImportForm::ImportForm(DataModel& model, SyncController& syncController, AnalyticsTracker& tracker,
                       std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 500, 0.6),
      d(new Private{model, syncController, tracker, viewFactory->dropDown(), viewFactory->dropDown(),
                    viewFactory->separator(), viewFactory->hintText(), viewFactory->button()}) {
    buildElements();
    setUpHandlers();
}

ImportForm::~ImportForm() = default;

void ImportForm::setFileChooser(FileChooser chooser) {
    d->chooseFile = std::move(chooser);
}

void ImportForm::setCSVDialogPresenter(CSVDialogPresenter presenter) {
    d->showCSVDialog = std::move(presenter);
}

void ImportForm::setMembersModel(TeamMembersModel* model) {
    d->membersModel = model;
}

void ImportForm::buildElements() {
    d->importFromInput->setLabel(localized(QStringLiteral("ImportFromLabel")));
    for (const TypeEntry& type : kTypes) {
        // Only the kinds this build can import are offered.
        if (d->makeImporter(type.type, QString()))
            d->importFromInput->addItem(
                FormItem(localized(QString::fromLatin1(type.nameKey)), QString::fromLatin1(type.rawValue)));
    }
    d->importFromInput->setSelectedValue(d->model.localPreferences().importDocumentType());
    if (!d->importFromInput->selectedIndex())
        d->importFromInput->setSelectedIndex(0);
    add(d->importFromInput);

    d->importOperationInput->setLabel(localized(QStringLiteral("ImportOperationLabel")));
    d->importOperationInput->addItem(
        FormItem(localized(QStringLiteral("ImportMergeData")), QStringLiteral("0")));
    d->importOperationInput->addItem(
        FormItem(localized(QStringLiteral("ImportReplaceData")), QStringLiteral("1")));
    d->importOperationInput->setSelectedIndex(0);
    add(d->importOperationInput);
    add(d->separator);
    add(d->importInformativeText);
    d->importButton->setTitle(localized(QStringLiteral("ImportButton")));
    d->importButton->setAlignment(Qt::AlignRight);
    add(d->importButton);
    setDefaultButton(d->importButton);
}

void ImportForm::setUpHandlers() {
    QPointer<ImportForm> self(this);
    const auto changed = [self](FormElement&) {
        if (self)
            self->updateForSelection();
    };
    d->importFromInput->setValueChanged(changed);
    d->importOperationInput->setValueChanged(changed);
    d->importButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->startImportClicked();
    });
    updateForSelection();
}

void ImportForm::updateForSelection() {
    const std::optional<qint64> operation = d->importOperationInput->selectedIntValue();
    if (!operation || *operation < 0 || *operation > 1)
        return;
    const std::optional<ImportType> type = parse(d->importFromInput->selectedValue().value_or(QString()));
    QString text;
    if (type) {
        text = localized(QString::fromLatin1(entry(*type).informativeKey)) + QStringLiteral("\n\n");
        d->model.localPreferences().setImportDocumentType(rawValue(*type));
    }
    text += localized(*operation == 0 ? QStringLiteral("ImportWarningMergeData")
                                      : QStringLiteral("ImportWarningReplaceData"));
    d->importInformativeText->setValue(text);
    setNeedsRender(true);
}

void ImportForm::startImportClicked() {
    const std::optional<qint64> operation = d->importOperationInput->selectedIntValue();
    if (!operation || *operation < 0 || *operation > 1)
        return;
    const std::optional<ImportType> type = parse(d->importFromInput->selectedValue().value_or(QString()));
    if (!type)
        return;
    const std::optional<QString> path = d->chooseFile();
    if (!path)
        return;
    d->tracker.track({QStringLiteral("import"), rawValue(*type)});
    std::shared_ptr<BasicImporter> importer = d->makeImporter(*type, *path);
    // The CSV dialog asks for the columns first and starts the import itself.
    if (auto csv = std::dynamic_pointer_cast<CSVImporter>(importer))
        d->showCSVDialog(csv, *operation == 1);
    else if (importer)
        startImporter(importer, *operation == 1);
}

void ImportForm::startImporter(const std::shared_ptr<BasicImporter>& importer, bool replaceExisting) {
    removeNotices();
    setNeedsRender(true);
    if (const std::optional<ImportError> error = importer->prepareImportData()) {
        const QColor warning = NamedColors::named(QStringLiteral("formWarningColor"));
        addNotice(localized(QStringLiteral("ImportFailedMessage")) + QStringLiteral(": ") +
                      error->detailedError,
                  {warning.redF(), warning.greenF(), warning.blueF(), 1.0});
        return;
    }
    QPointer<ImportForm> self(this);
    d->model.addObserver(
        this,
        [self](EventProtocol*, const QVariant& error) {
            if (!self)
                return;
            self->d->model.removeObserver(self.data(), DataModel::Event::databaseImportingDone);
            if (error.toString().isEmpty()) {
                self->performAction(Form::Event::close);
                return;
            }
            const QColor warning = NamedColors::named(QStringLiteral("formWarningColor"));
            self->addNotice(localized(QStringLiteral("ImportFailedMessage")) + QStringLiteral(": ") +
                                error.toString(),
                            {warning.redF(), warning.greenF(), warning.blueF(), 1.0});
            self->setNeedsRender(true);
        },
        DataModel::Event::databaseImportingDone);
    importer->startImport(replaceExisting);
}

FormElementDropDown& ImportForm::importFromInput() const {
    return *d->importFromInput;
}
FormElementDropDown& ImportForm::importOperationInput() const {
    return *d->importOperationInput;
}
FormElementHintText& ImportForm::importInformativeText() const {
    return *d->importInformativeText;
}
FormElementButton& ImportForm::importButton() const {
    return *d->importButton;
}
