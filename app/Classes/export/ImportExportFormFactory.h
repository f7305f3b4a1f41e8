#pragma once

#include "app/Classes/export/ExportFormServices.h"
#include "app/Classes/export/ExportTypes.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>

class ExportTaskSelectionForm;
class Form;
class FormElementButton;
class FormElementCheckBox;
class FormElementDropDown;
class FormElementFromToDatePicker;
class FormElementSeparator;
class LocalPreferences;

// The option elements the export forms share. Each is preset from the stored export
// settings and writes every change back at once, then asks its form to render again; the
// factory also replaces the form when the type changes and presents the sub-forms.
class ImportExportFormFactory : public QObject {
public:
    struct DateRange {
        std::shared_ptr<FormElementSeparator> separator;
        std::shared_ptr<FormElementFromToDatePicker> picker;
    };
    struct Layout {
        std::shared_ptr<FormElementSeparator> separator;
        std::shared_ptr<FormElementDropDown> pageSize;
        std::shared_ptr<FormElementDropDown> fontSize;
    };
    struct Billing {
        std::shared_ptr<FormElementSeparator> separator;
        std::shared_ptr<FormElementCheckBox> onlyUnbilled;
        std::shared_ptr<FormElementCheckBox> markAsBilled;
        std::shared_ptr<FormElementCheckBox> includeNonBillable;
    };
    struct Cluster {
        std::shared_ptr<FormElementSeparator> separator;
        std::shared_ptr<FormElementDropDown> cluster;
    };
    struct TaskSelection {
        std::shared_ptr<FormElementButton> button;
        // Refreshes the button's title with the number of chosen tasks.
        std::function<void()> updateHint;
    };

    static const QString pluginPreferencesLink;

    explicit ImportExportFormFactory(const ExportFormServices& services);
    ~ImportExportFormFactory() override;

    Form* containingForm() const { return m_containingForm; }
    void setContainingForm(Form* form) { m_containingForm = form; }
    ExportTaskSelectionForm& taskSelectionForm() const { return *m_taskSelectionForm; }

    DateRange dateRangeElements();
    std::shared_ptr<FormElementButton> headerFooterButton();
    Layout layoutElements();
    Billing billingElements();
    Cluster clusterElements();
    std::shared_ptr<FormElementDropDown> exportTypeElement();
    TaskSelection taskSelectionElements();
    std::shared_ptr<FormElementDropDown> teamMemberElement();

    void presentTaskSelection();
    void updateTaskSelectionHint(FormElementButton& element) const;
    // A new options form for the type; none for the types whose forms this build lacks.
    std::shared_ptr<Form> optionsForm(const ExportType& type) const;

private:
    LocalPreferences& preferences() const;
    void rerender() const;
    std::shared_ptr<FormElementCheckBox> storedCheckBox(const char* titleKey,
                                                        bool (LocalPreferences::*read)() const,
                                                        void (LocalPreferences::*write)(bool));

    ExportFormServices m_services;
    QPointer<Form> m_containingForm;
    std::shared_ptr<ExportTaskSelectionForm> m_taskSelectionForm;
};
