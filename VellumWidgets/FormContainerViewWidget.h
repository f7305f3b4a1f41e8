#pragma once

#include "Vellum/FormContainerView.h"

#include <QtWidgets/QWidget>

class FormContainerViewController;

// The widget of a FormContainerViewController: the top form's view fills it; pushed forms
// slide in from the right and popped ones slide out again.
class FormContainerViewWidget : public QWidget, public FormContainerView {
public:
    explicit FormContainerViewWidget(FormContainerViewController& controller);

    void showRoot(FormRenderViewController& root) override;
    void present(std::shared_ptr<FormRenderViewController> pushed,
                 std::shared_ptr<FormRenderViewController> previous,
                 std::function<void()> sizeUpdate) override;
    void dismiss(std::shared_ptr<FormRenderViewController> popped,
                 std::shared_ptr<FormRenderViewController> previous,
                 std::function<void()> sizeUpdate) override;
    bool isInWindow() const override { return parentWidget() != nullptr || isVisible(); }
    void layoutNow() override;
    QSizeF preferredSize() const override { return sizeHint(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* topView() const;
};
