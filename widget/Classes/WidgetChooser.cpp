#include "widget/Classes/WidgetChooser.h"

#include "Plinth/Localization.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

WidgetChooser::WidgetChooser(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this)) {
    setWindowTitle(localized(QStringLiteral("WidgetChooserTitle")));
    for (const WidgetDescription& description : WidgetDescription::all()) {
        auto* item = new QListWidgetItem(localized(description.nameKey) + QLatin1Char('\n') +
                                             localized(description.descriptionKey),
                                         m_list);
        item->setData(Qt::UserRole, int(description.kind));
    }
    // Each widget's description in full, on as many lines as it needs.
    m_list->setWordWrap(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSpacing(4);
    m_list->setCurrentRow(0);
    setMinimumSize(380, 320);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(localized(QStringLiteral("WidgetAddButton")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(this, &QDialog::accepted, this, [this] {
        if (const auto kind = selectedKind())
            Q_EMIT chosen(*kind);
    });
}

std::optional<WidgetKind> WidgetChooser::selectedKind() const {
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return std::nullopt;
    return WidgetKind(item->data(Qt::UserRole).toInt());
}

void WidgetChooser::selectKind(WidgetKind kind) {
    m_list->setCurrentRow(int(kind));
}
