#include "Vellum/FormButtonCore.h"

#include "Vellum/Form.h"

void FormButtonCore::click() {
    if (!isClickable()) {
        // Held back and nothing else: the form says which field keeps it from finishing.
        if (m_isHeldBack && enabled() && !m_showProgress && form())
            form()->refuseFinishing();
        return;
    }
    // A copy: the handler may close the form that holds this button.
    if (const ClickedHandler handler = m_clickedHandler)
        handler(*this);
}
