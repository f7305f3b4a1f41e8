#pragma once

#include "widget/Classes/WidgetConfiguration.h"

#include <QtGui/QImage>
#include <QtWidgets/QDialog>

#include <optional>

class QListWidget;

// The list of widgets to place, one entry for each kind in each of its sizes, with a preview
// of the sample figures, its name and what it shows; choosing one places it.
class WidgetChooser : public QDialog {
    Q_OBJECT
public:
    explicit WidgetChooser(QWidget* parent = nullptr);

    std::optional<WidgetKind> selectedKind() const;
    std::optional<WidgetSize> selectedSize() const;
    // The kind's first size unless `size` names another it offers.
    void selectKind(WidgetKind kind, std::optional<WidgetSize> size = std::nullopt);

    // The widget as it looks with the sample figures, at its own size.
    static QImage preview(WidgetKind kind, WidgetSize size, bool dark);

Q_SIGNALS:
    void chosen(WidgetKind kind, WidgetSize size);

private:
    QListWidget* m_list;
};
