#pragma once

#include "Vellum/FormColorPickerCore.h"
#include "VellumWidgets/FormElementViews.h"

class QAbstractButton;

// Round swatches, one per preset, then the custom swatch that opens the colour dialog. The
// chosen swatch is ringed; the custom swatch shows the custom colour while it is chosen.
class FormColorPicker : public FormWidgetElement<FormColorPickerCore> {
public:
    void setupViews() override;
    QWidget* view() const override { return m_container; }
    QList<QWidget*> keyViews() const override;
    void setEnabled(bool enabled) override;

    QList<QAbstractButton*> presetButtons() const { return m_presetButtons; }
    QAbstractButton* customColorButton() const { return m_customColorButton; }

protected:
    void rebuildSwatches() override;
    void updateSelection() override;

private:
    void openColorDialog();

    QWidget* m_container = nullptr;
    QList<QAbstractButton*> m_presetButtons;
    QAbstractButton* m_customColorButton = nullptr;
};
