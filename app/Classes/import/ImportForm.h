#pragma once

#include "app/Classes/export/ExportTypes.h"
#include "app/Classes/import/BasicImporter.h"
#include "app/Classes/plugins/PluginForm.h"

#include "Vellum/Form.h"

#include <functional>
#include <memory>
#include <optional>

class AnalyticsTracker;
class CSVImporter;
class FormElementButton;
class FormElementDropDown;
class FormElementHintText;
class TeamMembersModel;

// The import screen's form: what to import, whether it is added to the data or replaces it,
// an explanation of both, and the button that asks for the file (or the package folder, for
// an importer that reads folders) and starts the importer. Only the built-in kinds this build
// has an importer for are offered, then the installed import plug-ins and the way to install
// more. The form closes when a built-in import ends; a file that cannot be imported, or an
// import that fails, is reported in an alert and the form stays open. A plug-in brings its
// own elements, shown above the button, and its import leaves the form open.
class ImportForm : public Form {
public:
    // Asks for what to import, a file or, when `foldersToo`, also a folder; none when
    // cancelled.
    using FileChooser = std::function<std::optional<QString>(bool foldersToo)>;

    // `plugins` lists and runs the import plug-ins (its manager needs the data model) and
    // makes their forms.
    ImportForm(DataModel& model, SyncController& syncController, AnalyticsTracker& tracker,
               std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, PluginFormServices plugins);
    ~ImportForm() override;

    // Shows the CSV dialog for a chosen file, which starts the import and calls `importEnded`
    // when the import stored its records or was cancelled.
    using CSVDialogPresenter = std::function<void(const std::shared_ptr<CSVImporter>& importer,
                                                  bool replaceExisting, std::function<void()> importEnded)>;

    // A file dialog unless a test answers instead.
    void setFileChooser(FileChooser chooser);
    // A window with the CSV dialog unless a test takes the importer instead.
    void setCSVDialogPresenter(CSVDialogPresenter presenter);
    // The team's members, to whom the CSV dialog assigns a file's users; none without.
    void setMembersModel(TeamMembersModel* model);

    FormElementDropDown& importFromInput() const;
    FormElementDropDown& importOperationInput() const;
    FormElementHintText& importInformativeText() const;
    FormElementButton& importButton() const;
    // The chosen import plug-in's form; null while a built-in kind is chosen.
    PluginForm* pluginForm() const;

    // Brings the plug-in form's task-selection hint up to date.
    void viewWillAppear() override;
    void startImportClicked();

private:
    void buildElements();
    void setUpHandlers();
    void showPluginForm(const QString& pluginID);
    // Puts the plug-in form's elements after the informative text, the import button last.
    void insertPluginElements();
    void removePluginForm();
    void updateForSelection();
    void startImporter(const std::shared_ptr<BasicImporter>& importer, bool replaceExisting);
    void startPluginImport(const QString& pluginID, bool replaceExisting);

    struct Private;
    std::unique_ptr<Private> d;
};
