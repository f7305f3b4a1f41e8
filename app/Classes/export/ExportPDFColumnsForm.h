#pragma once

#include "Vellum/Form.h"

#include <QtCore/QMap>

#include <memory>

class FormElementCheckBox;
class FormElementHintText;
class FormViewFactoryProtocoll;
class LocalPreferences;

// One check box per time-sheet column; every change stores the chosen set at once. The
// date column is always on.
class ExportPDFColumnsForm : public Form {
public:
    ExportPDFColumnsForm(LocalPreferences& preferences,
                         std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~ExportPDFColumnsForm() override;

    Layout layout() const override { return Layout::topHeaders; }
    // By column bit.
    const QMap<qint64, std::shared_ptr<FormElementCheckBox>>& allCheckboxes() const {
        return m_allCheckboxes;
    }

private:
    void buildElements();
    void installHandlers();
    void storeColumns();

    LocalPreferences& m_preferences;
    QMap<qint64, std::shared_ptr<FormElementCheckBox>> m_allCheckboxes;
    std::shared_ptr<FormElementHintText> m_columnHint;
};
