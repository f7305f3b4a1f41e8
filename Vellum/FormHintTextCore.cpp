#include "Vellum/FormHintTextCore.h"

void FormHintTextCore::clickLink(const QUrl& url) {
    if (const LinkClicked handler = m_linkClicked)
        handler(url);
}
