#pragma once

#include "app/Classes/export/ExportFormProtocol.h"
#include "app/Classes/export/ExportPluginForm.h"
#include "app/Classes/plugins/PluginForm.h"

class FormElementDropDown;
class FormElementSeparator;

// The options of an export through a plug-in: the export type list and a line, then the
// plug-in's own elements. The export runs the plug-in's functions with `formParameters`;
// the records are the plug-in's to choose, so the form selects and marks none itself.
class ExportViaPluginForm : public PluginForm, public ExportFormProtocol, public ExportPluginForm {
public:
    ExportViaPluginForm(const QString& pluginID, PluginFormServices services);

    const std::shared_ptr<FormElementDropDown>& typeElement() const { return m_typeElement; }
    const std::shared_ptr<FormElementSeparator>& separator() const { return m_separator; }

    // Keeps exactly one type list and one line at the top on every build.
    void buildFormElements() override;

    QList<ATaskRecord*> exportRecords() override { return {}; }
    void markRecordsAsBilled() override {}
    QString fileName() const override { return {}; }

    std::optional<QString> exportPluginID() const override;
    void runPreview(Completion completion) override;
    void runMain(Completion completion) override;

private:
    // Runs the plug-in's `function` with the form's current values.
    void runScript(const QString& function, Completion completion);

    std::shared_ptr<FormElementDropDown> m_typeElement;
    std::shared_ptr<FormElementSeparator> m_separator;
};
