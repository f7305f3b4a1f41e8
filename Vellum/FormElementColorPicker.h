#pragma once

#include "Plinth/RGBColor.h"
#include "Vellum/FormElement.h"

#include <QtCore/QList>

// A colour picked from preset swatches or chosen freely.
class FormElementColorPicker : public virtual FormElement {
public:
    virtual RGBColor value() const = 0;
    virtual void setValue(const RGBColor& color) = 0;
    // The presets as 0xRRGGBB, in swatch order; at least one. Setting it picks the first.
    virtual QList<quint32> colorModel() const = 0;
    virtual void setColorModel(const QList<quint32>& colors) = 0;
};
