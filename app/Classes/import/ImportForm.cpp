#include "app/Classes/import/ImportForm.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/controls/DetachedWindow.h"
#include "app/Classes/export/ImportExportFormFactory.h"
#include "app/Classes/import/CSVImporter.h"
#include "app/Classes/import/DialogCSVImportViewController.h"
#include "app/Classes/import/ImportFileDialog.h"
#include "app/Classes/import/MiteImporter.h"
#include "app/Classes/import/TimingsImporter.h"
#include "app/Classes/import/Velt1DataModelImporter.h"
#include "app/Classes/import/Velt2BackupImporter.h"
#include "app/Classes/import/Velt3BackupImporter.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/TeamMembersModel.h"

#include "platform/defaults/UserDefaults.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"
#include "PlinthWidgets/AlertUI.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <algorithm>
#include <array>

namespace {

using Kind = ImportType::Kind;

struct TypeEntry {
    Kind kind;
    const char* nameKey;
    const char* informativeKey;
    // The importer takes a folder as well as a file.
    bool readsFolders;
};

constexpr std::array<TypeEntry, 6> kTypes{{
    {Kind::csv, "ImportFromCSV", "ImportInformativeTextCSV", false},
    {Kind::velt1, "ImportFromVelt1", "ImportInformativeTextVelt1", false},
    {Kind::velt2, "ImportFromVelt2", "ImportInformativeTextVelt2", false},
    {Kind::velt3, "ImportFromVelt3", "ImportInformativeTextVelt3", false},
    {Kind::timings, "ImportFromTimings", "ImportInformativeTextTimings", true},
    {Kind::mite, "ImportFromMite", "ImportInformativeTextMite", false},
}};

// The built-in kind's entry; none for a plug-in.
const TypeEntry* entry(Kind kind) {
    const auto found = std::find_if(kTypes.begin(), kTypes.end(),
                                    [kind](const TypeEntry& type) { return type.kind == kind; });
    return found == kTypes.end() ? nullptr : &*found;
}

QString rawValue(Kind kind) {
    return ImportType{kind, {}}.rawValue();
}

// The chosen type, with the entry that leads to the plug-in preferences as none.
std::optional<ImportType> selectedType(const FormElementDropDown& input) {
    return ImportType::fromRawValue(input.selectedValue().value_or(QString()));
}

void showImportFailure(const QString& reason) {
    AlertUI::showAlert(localized(QStringLiteral("ImportFailedMessage")), QStringLiteral("WarningIcon"),
                       reason, localized(QStringLiteral("okButtonTitle")));
}

// The CSV dialog in a window of its own; the import form stays open beside it until the
// import has ended.
void presentCSVDialog(const std::shared_ptr<CSVImporter>& importer, bool replaceExisting,
                      const UserDefaults& frames, TeamMembersModel* membersModel,
                      std::function<void()> importEnded) {
    DialogCSVImportViewController::MembersSource members;
    if (membersModel)
        members = [membersModel](std::function<void(const QList<TeamMember>&)> done) {
            membersModel->refresh(false, std::move(done));
        };
    auto controller =
        std::make_shared<DialogCSVImportViewController>(importer, replaceExisting, std::move(members));
    controller->setImportEnded(std::move(importEnded));
    DetachedWindow::make(controller, localized(QStringLiteral("ImportTitle")), false, false, true)
        ->show(false, frames);
}

} // namespace

struct ImportForm::Private {
    DataModel& model;
    SyncController& syncController;
    AnalyticsTracker& tracker;
    PluginFormServices plugins;
    std::shared_ptr<FormElementDropDown> importFromInput;
    std::shared_ptr<FormElementDropDown> importOperationInput;
    std::shared_ptr<FormElementSeparator> separator;
    std::shared_ptr<FormElementHintText> importInformativeText;
    std::shared_ptr<FormElementButton> importButton;
    std::shared_ptr<PluginForm> pluginForm;
    // The value of the entry that leads to the plug-in preferences.
    const QString installMorePluginsValue;
    FileChooser chooseFile = &ImportFileDialog::choose;
    TeamMembersModel* membersModel = nullptr;
    CSVDialogPresenter showCSVDialog = [this](const std::shared_ptr<CSVImporter>& importer, bool replace,
                                              std::function<void()> importEnded) {
        presentCSVDialog(importer, replace, model.localPreferences().defaults(), membersModel,
                         std::move(importEnded));
    };

    std::shared_ptr<BasicImporter> makeImporter(Kind kind, const QString& path) const {
        switch (kind) {
        case Kind::csv:
            return std::make_shared<CSVImporter>(
                path, model, syncController,
                ModelEnvironment::formatter() ? *ModelEnvironment::formatter() : WorldFormatter());
        case Kind::velt1:
            return std::make_shared<Velt1DataModelImporter>(path, model, syncController);
        case Kind::velt2:
            return std::make_shared<Velt2BackupImporter>(path, model, syncController);
        case Kind::velt3:
            return std::make_shared<Velt3BackupImporter>(path, model, syncController);
        case Kind::timings:
            return std::make_shared<TimingsImporter>(path, model, syncController);
        case Kind::mite:
            return std::make_shared<MiteImporter>(path, model, syncController);
        default:
            return nullptr;
        }
    }
};

ImportForm::ImportForm(DataModel& model, SyncController& syncController, AnalyticsTracker& tracker,
                       std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                       PluginFormServices plugins)
    : Form(std::nullopt, viewFactory, 500, 0.6),
      d(new Private{model, syncController, tracker, std::move(plugins), viewFactory->dropDown(),
                    viewFactory->dropDown(), viewFactory->separator(), viewFactory->hintText(),
                    viewFactory->button(), nullptr, QString()}) {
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
        if (d->makeImporter(type.kind, QString()))
            d->importFromInput->addItem(
                FormItem(localized(QString::fromLatin1(type.nameKey)), rawValue(type.kind)));
    }
    d->importFromInput->addSeparator();
    const QList<PluginDefinition> plugins =
        d->plugins.pluginManager.loadPlugins(PluginDefinition::PluginType::importType);
    for (const PluginDefinition& plugin : plugins)
        d->importFromInput->addItem(FormItem(plugin.localizedName(), plugin.id));
    if (!plugins.isEmpty())
        d->importFromInput->addSeparator();
    d->importFromInput->addItem(
        FormItem(localized(QStringLiteral("PluginInstallMorePlugins")), d->installMorePluginsValue));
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
    removePluginForm();
    const std::optional<ImportType> type = selectedType(*d->importFromInput);
    QString text;
    if (type && type->kind == Kind::plugin) {
        showPluginForm(type->pluginID);
        d->model.localPreferences().setImportDocumentType(type->rawValue());
    } else if (type) {
        text = localized(QString::fromLatin1(entry(type->kind)->informativeKey)) + QStringLiteral("\n\n");
        d->model.localPreferences().setImportDocumentType(type->rawValue());
    } else if (const std::optional<FormItem> item =
                   d->importFromInput->item(d->importFromInput->selectedIndex().value_or(-1));
               item && !item->isSeparator() && item->value() == d->installMorePluginsValue) {
        performAction(Form::Event::showLink, QUrl(ImportExportFormFactory::pluginPreferencesLink));
        performAction(Form::Event::close);
    }
    text += localized(*operation == 0 ? QStringLiteral("ImportWarningMergeData")
                                      : QStringLiteral("ImportWarningReplaceData"));
    d->importInformativeText->setValue(text);
    setNeedsRender(true);
}

void ImportForm::showPluginForm(const QString& pluginID) {
    d->pluginForm = std::make_shared<PluginForm>(pluginID, d->plugins);
    QPointer<ImportForm> self(this);
    d->pluginForm->addObserver(
        this,
        [self](EventProtocol*, const QVariant&) {
            if (self)
                self->insertPluginElements();
        },
        Form::Event::internalNeedsRender);
    for (const Form::Event event : {Form::Event::presentForm, Form::Event::showLink})
        d->pluginForm->addObserver(
            this,
            [self, event](EventProtocol*, const QVariant& data) {
                if (self)
                    self->performAction(event, data);
            },
            event);
    insertPluginElements();
}

void ImportForm::insertPluginElements() {
    if (!d->pluginForm)
        return;
    const QList<std::shared_ptr<FormElement>> shown = elements();
    const auto anchor =
        std::find_if(shown.begin(), shown.end(), [this](const std::shared_ptr<FormElement>& element) {
            return element == d->importInformativeText;
        });
    if (anchor == shown.end())
        return;
    for (auto it = shown.end(); it != anchor + 1;)
        remove(*--it);
    qsizetype index = (anchor - shown.begin()) + 1;
    for (const std::shared_ptr<FormElement>& element : d->pluginForm->elements())
        insert(element, index++);
    remove(d->importButton);
    add(d->importButton);
    setNeedsRender(true);
}

void ImportForm::removePluginForm() {
    if (!d->pluginForm)
        return;
    for (const std::shared_ptr<FormElement>& element : d->pluginForm->elements())
        remove(element);
    d->pluginForm->removeObserver(this);
    d->pluginForm.reset();
}

void ImportForm::startImportClicked() {
    const std::optional<qint64> operation = d->importOperationInput->selectedIntValue();
    if (!operation || *operation < 0 || *operation > 1)
        return;
    const std::optional<ImportType> type = selectedType(*d->importFromInput);
    if (!type)
        return;
    if (type->kind == Kind::plugin) {
        startPluginImport(type->pluginID, *operation == 1);
        return;
    }
    const std::optional<QString> path = d->chooseFile(entry(type->kind)->readsFolders);
    if (!path)
        return;
    d->tracker.track({QStringLiteral("import"), type->rawValue()});
    std::shared_ptr<BasicImporter> importer = d->makeImporter(type->kind, *path);
    // The CSV dialog asks for the columns first and starts the import itself.
    if (auto csv = std::dynamic_pointer_cast<CSVImporter>(importer)) {
        QPointer<ImportForm> self(this);
        d->showCSVDialog(csv, *operation == 1, [self] {
            if (self)
                self->performAction(Form::Event::close);
        });
    } else if (importer) {
        startImporter(importer, *operation == 1);
    }
}

void ImportForm::startImporter(const std::shared_ptr<BasicImporter>& importer, bool replaceExisting) {
    if (const std::optional<ImportError> error = importer->prepareImportData()) {
        showImportFailure(error->detailedError);
        return;
    }
    QPointer<ImportForm> self(this);
    d->model.addObserver(
        this,
        [self](EventProtocol*, const QVariant& error) {
            if (!self)
                return;
            self->d->model.removeObserver(self.data(), DataModel::Event::databaseImportingDone);
            if (error.toString().isEmpty())
                self->performAction(Form::Event::close);
            else
                showImportFailure(error.toString());
        },
        DataModel::Event::databaseImportingDone);
    importer->startImport(replaceExisting);
}

void ImportForm::startPluginImport(const QString& pluginID, bool replaceExisting) {
    const QList<PluginDefinition> matches =
        PluginManager::filterPlugins(d->plugins.pluginManager.loadPlugins(), pluginID);
    if (matches.isEmpty())
        return;
    const PluginDefinition& plugin = matches.first();
    d->importButton->setShowProgress(true);
    d->tracker.track({QStringLiteral("import"), QStringLiteral("plugin/") + plugin.id});
    const PluginForm::Parameters parameters =
        d->pluginForm ? d->pluginForm->formParameters() : PluginForm::Parameters{};
    DataModel* model = &d->model;
    QPointer<ImportForm> self(this);
    // The old data goes in the same save as what the script made, and only when the script
    // succeeded (and chose its file, if it asks for one); the run began, so it is replaced also
    // when the window has closed meanwhile.
    d->plugins.pluginManager.runTransaction(
        plugin.id, plugin.scriptMain, parameters.values,
        replaceExisting ? std::function<void()>([model] { model->deleteAllData(); })
                        : std::function<void()>(),
        [self, owner = parameters.owner](const std::optional<ScriptValue>& result, bool saved) {
            if (self)
                self->d->importButton->setShowProgress(false);
            QString message = QStringLiteral("Import via JS done. ");
            if (result)
                message += result->toString();
            if (!saved)
                message += QStringLiteral(" (nothing stored)");
            Logger::log(message, __FILE__, __func__, __LINE__, false);
        });
}

PluginForm* ImportForm::pluginForm() const {
    return d->pluginForm.get();
}

void ImportForm::viewWillAppear() {
    if (d->pluginForm)
        d->pluginForm->viewWillAppear();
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
