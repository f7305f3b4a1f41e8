#include "Vellum/FormButtonCore.h"

void FormButtonCore::click() {
    if (!isClickable())
        return;
    // A copy: the handler may close the form that holds this button.
    if (const ClickedHandler handler = m_clickedHandler)
        handler(*this);
}
