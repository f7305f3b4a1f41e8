#include "widget/Classes/WidgetChooser.h"

#include "widget/Classes/FiguresWidgetViews.h"
#include "widget/Classes/TimerActivityTimelineProvider.h"
#include "widget/Classes/TimerActivityWidgetView.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/ApplicationAppearance.h"

#include <QtGui/QPainter>

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

WidgetChooser::WidgetChooser(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this)) {
    setWindowTitle(localized(QStringLiteral("WidgetChooserTitle")));
    const bool dark = ApplicationAppearance::shared().effectiveIsDark();
    for (const WidgetDescription& description : WidgetDescription::all()) {
        for (const WidgetSize size : description.supportedSizes) {
            QString title = localized(description.nameKey);
            if (description.supportedSizes.size() > 1)
                title += QStringLiteral(" (%1)").arg(localized(sizeNameKey(size)));
            auto* item = new QListWidgetItem(
                QIcon(QPixmap::fromImage(preview(description.kind, size, dark))),
                title + QLatin1Char('\n') + localized(description.descriptionKey), m_list);
            item->setData(Qt::UserRole, int(description.kind));
            item->setData(Qt::UserRole + 1, int(size));
        }
    }
    // Half the widgets' size shows their layout; the medium size sets the room for all.
    m_list->setIconSize(pixelSize(WidgetSize::medium) / 2);
    // Each widget's description in full, on as many lines as it needs.
    m_list->setWordWrap(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSpacing(4);
    m_list->setCurrentRow(0);
    setMinimumSize(520, 420);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(localized(QStringLiteral("WidgetAddButton")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(this, &QDialog::accepted, this, [this] {
        const auto kind = selectedKind();
        const auto size = selectedSize();
        if (kind && size)
            Q_EMIT chosen(*kind, *size);
    });
}

std::optional<WidgetKind> WidgetChooser::selectedKind() const {
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return std::nullopt;
    return WidgetKind(item->data(Qt::UserRole).toInt());
}

std::optional<WidgetSize> WidgetChooser::selectedSize() const {
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return std::nullopt;
    return WidgetSize(item->data(Qt::UserRole + 1).toInt());
}

void WidgetChooser::selectKind(WidgetKind kind, std::optional<WidgetSize> size) {
    const QList<WidgetSize>& sizes = WidgetDescription::of(kind).supportedSizes;
    const WidgetSize wanted = size && sizes.contains(*size) ? *size : sizes.first();
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* item = m_list->item(row);
        if (WidgetKind(item->data(Qt::UserRole).toInt()) == kind &&
            WidgetSize(item->data(Qt::UserRole + 1).toInt()) == wanted) {
            m_list->setCurrentRow(row);
            return;
        }
    }
}

QImage WidgetChooser::preview(WidgetKind kind, WidgetSize size, bool dark) {
    QImage image(pixelSize(size), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (kind == WidgetKind::liveTimer) {
        const TimerActivityTimelineEntry sample = TimerActivityTimelineEntry::placeholder();
        TimerActivityWidgetView(sample.data).paint(painter, image.rect(), dark);
    } else {
        paintFiguresWidget(painter, image.rect(), kind, size, WidgetModel::placeholder(), dark);
    }
    return image;
}
