#include "app/Classes/export/pdf/PDFBasicLayout.h"

#include "app/Classes/export/pdf/PDFBasicLayoutPage.h"
#include "app/Classes/settings/DateFormatter.h"

PDFBasicLayout::PDFBasicLayout(QString documentTitle, QString documentSubtitle, QString headerRight,
                               QString footer)
    : m_documentTitle(std::move(documentTitle)), m_documentSubtitle(std::move(documentSubtitle)),
      m_headerRight(std::move(headerRight)), m_footer(std::move(footer)) {}

PDFBasicLayout::~PDFBasicLayout() = default;

qsizetype PDFBasicLayout::indexOf(const PDFBasicLayoutPage* page) const {
    // Pages ask from the end: the page being filled is the last one.
    for (qsizetype i = qsizetype(m_pages.size()) - 1; i >= 0; --i) {
        if (m_pages[size_t(i)].get() == page)
            return i;
    }
    return 0;
}

void PDFBasicLayout::buildPages(PDFGenerator&) {}

PDFBasicLayoutPage& PDFBasicLayout::appendPage(std::unique_ptr<PDFBasicLayoutPage> page) {
    m_pages.push_back(std::move(page));
    return *m_pages.back();
}

QString PDFBasicLayout::dateText(const std::shared_ptr<const DateFormatter>& formatter,
                                 const QDateTime& date) const {
    if (!formatter)
        return QString();
    if (!date.isValid())
        return formatter->string(date);
    const std::pair key(formatter.get(), date.toMSecsSinceEpoch());
    auto known = m_dateTexts.constFind(key);
    if (known == m_dateTexts.cend())
        known = m_dateTexts.insert(key, formatter->string(date));
    return *known;
}
