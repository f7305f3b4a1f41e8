#include "Vellum/FormTitleCore.h"

void FormTitleCore::backButtonClicked() {
    if (const std::function<void()> handler = m_backButtonHandler)
        handler();
}
