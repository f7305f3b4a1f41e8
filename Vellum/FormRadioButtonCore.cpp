#include "Vellum/FormRadioButtonCore.h"

#include "Vellum/FormRadioGroup.h"

void FormRadioButtonCore::click() {
    setValue(true);
    if (m_group)
        m_group->checked(*this);
    if (const ValueChanged handler = valueChanged())
        handler(*this);
}
