#include "Vellum/FormColorPickerCore.h"

#include <cstdlib>

const QList<quint32> FormColorPickerCore::defaultColors = {0xF58C6E, 0xFFBB5C, 0x9DD257, 0x00CA8F,
                                                           0x00BFF9, 0x4465F9, 0x9D86F7, 0xE80C7A};

FormColorPickerCore::FormColorPickerCore()
    : m_colorModel(defaultColors), m_value(RGBColor::fromHex(defaultColors.first())) {}

void FormColorPickerCore::setValue(const RGBColor& color) {
    m_value = color;
    updateSelection();
}

void FormColorPickerCore::setColorModel(const QList<quint32>& colors) {
    m_colorModel = colors;
    rebuildSwatches();
    setValue(colors.isEmpty() ? RGBColor{1, 1, 1, 1} : RGBColor::fromHex(colors.first()));
}

std::optional<qsizetype> FormColorPickerCore::presetIndex() const {
    const qint64 packed = m_value.hexColor();
    for (qsizetype i = 0; i < m_colorModel.size(); ++i)
        if (std::llabs(qint64(m_colorModel.at(i)) - packed) < 10)
            return i;
    return std::nullopt;
}

void FormColorPickerCore::clickPreset(qsizetype index) {
    if (index >= 0 && index < m_colorModel.size())
        userChose(RGBColor::fromHex(m_colorModel.at(index)));
}

void FormColorPickerCore::chooseCustomColor(const RGBColor& color) {
    userChose(color);
}

void FormColorPickerCore::userChose(const RGBColor& color) {
    if (!enabled())
        return;
    setValue(color);
    reportUserChange();
}
