#pragma once

#include "app/Classes/import/BasicImporter.h"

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

// What the import screen can bring in: the stored text of each kind is its raw value.
enum class ImportType { csv, velt1, velt2, velt3, timings, mite };

// The import screen's form: what to import, whether it is added to the data or replaces it,
// an explanation of both, and the button that asks for the file and starts the importer.
// Only the kinds this build has an importer for are offered. The form closes when the
// import ends; a file that cannot be imported is refused with its reason on the form.
class ImportForm : public Form {
public:
    // Asks for the file to import; none when cancelled.
    using FileChooser = std::function<std::optional<QString>()>;
    // The importer of a kind for a file; none for a kind this build cannot import.
    using ImporterFactory =
        std::function<std::shared_ptr<BasicImporter>(ImportType type, const QString& path)>;

    static QString rawValue(ImportType type);
    // The six fixed texts; none for any other.
    static std::optional<ImportType> parse(const QString& rawValue);

    ImportForm(DataModel& model, SyncController& syncController, AnalyticsTracker& tracker,
               std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~ImportForm() override;

    // Shows the CSV dialog for a chosen file, which starts the import.
    using CSVDialogPresenter =
        std::function<void(const std::shared_ptr<CSVImporter>& importer, bool replaceExisting)>;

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

    void startImportClicked();

private:
    void buildElements();
    void setUpHandlers();
    void updateForSelection();
    void startImporter(const std::shared_ptr<BasicImporter>& importer, bool replaceExisting);

    struct Private;
    std::unique_ptr<Private> d;
};
