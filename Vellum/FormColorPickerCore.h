#pragma once

#include "Vellum/FormBase.h"
#include "Vellum/FormElementColorPicker.h"

#include <optional>

// Preset swatches and one custom swatch. A colour within 10 of a preset's packed number
// counts as that preset; any other is the custom colour.
class FormColorPickerCore : public FormBase, public FormElementColorPicker {
public:
    static const QList<quint32> defaultColors;

    FormColorPickerCore();

    RGBColor value() const override { return m_value; }
    void setValue(const RGBColor& color) override;
    QList<quint32> colorModel() const override { return m_colorModel; }
    void setColorModel(const QList<quint32>& colors) override;

    // The preset the value is, if any; else the custom swatch is the chosen one.
    std::optional<qsizetype> presetIndex() const;

    // The user clicked the preset swatch at `index`.
    void clickPreset(qsizetype index);
    // The user chose a colour for the custom swatch.
    void chooseCustomColor(const RGBColor& color);

protected:
    // The swatches were made anew for the model.
    virtual void rebuildSwatches() {}
    // The swatches show the value again.
    virtual void updateSelection() {}

private:
    void userChose(const RGBColor& color);

    QList<quint32> m_colorModel;
    RGBColor m_value;
};
