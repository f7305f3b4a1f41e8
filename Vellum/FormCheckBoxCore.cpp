#include "Vellum/FormCheckBoxCore.h"

void FormCheckBoxCore::setTitle(const QString& title) {
    m_title = title;
    updateTitle();
}

void FormCheckBoxCore::setAlternateTitle(const QString& title) {
    m_alternateTitle = title;
    updateTitle();
}

void FormCheckBoxCore::setValue(bool checked) {
    m_value = checked;
    updateTitle();
}

QString FormCheckBoxCore::shownTitle() const {
    return m_value && !m_alternateTitle.isEmpty() ? m_alternateTitle : m_title;
}

void FormCheckBoxCore::toggle() {
    if (!enabled())
        return;
    setValue(!m_value);
    reportUserChange();
}

void FormCheckBoxCore::clickLink(const QUrl& url) {
    if (const LinkClicked handler = m_linkClicked)
        handler(url);
}
