#pragma once

#include <QtWidgets/QWidget>

// A plain container view. Widgets already count y from the top edge downwards, so this
// only gives content, container and scroll document views of the forms their own class.
class FlippedView : public QWidget {
    Q_OBJECT
public:
    explicit FlippedView(QWidget* parent = nullptr) : QWidget(parent) {}
};
