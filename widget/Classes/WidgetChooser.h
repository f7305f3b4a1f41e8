#pragma once

#include "widget/Classes/WidgetConfiguration.h"

#include <QtWidgets/QDialog>

#include <optional>

class QListWidget;

// The list of widgets to place, each with its name and what it shows; choosing one places it.
class WidgetChooser : public QDialog {
    Q_OBJECT
public:
    explicit WidgetChooser(QWidget* parent = nullptr);

    std::optional<WidgetKind> selectedKind() const;
    void selectKind(WidgetKind kind);

Q_SIGNALS:
    void chosen(WidgetKind kind);

private:
    QListWidget* m_list;
};
