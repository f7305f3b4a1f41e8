#include "app/Classes/controls/CustomSplitViewController.h"

#include "app/Classes/controls/ScreenView.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

constexpr int kSlideMilliseconds = 250;

// The divider: a line in the palette's mid colour. A style sheet on the split view would draw
// the same, but it puts every widget of every screen under the style sheet style, which costs
// memory for each widget it polishes and time at each start.
class SplitViewHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // A thin handle is wider than it looks, for the mouse: the line is its contents.
        painter.fillRect(contentsRect(), palette().color(QPalette::Mid));
    }
};

class SplitView : public QSplitter {
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle* createHandle() override { return new SplitViewHandle(orientation(), this); }
};

// The right pane: shows its content at the content's own width, pinned to the pane's left
// edge, and opens as far as `reveal` says (0 shut, 1 open), so that the content slides in
// with the divider.
class SplitPane : public QWidget {
public:
    SplitPane(std::shared_ptr<ViewController> controller, double reveal)
        : m_controller(std::move(controller)), m_content(ScreenView::widget(*m_controller)),
          m_reveal(reveal) {
        m_content->setParent(this);
        m_content->show();
        apply();
    }
    ~SplitPane() override {
        // The content view stays its controller's.
        if (m_content) {
            m_content->hide();
            m_content->setParent(nullptr);
        }
    }

    ViewController* controller() const { return m_controller.get(); }
    double reveal() const { return m_reveal; }
    void setReveal(double reveal) {
        m_reveal = reveal;
        apply();
    }

protected:
    bool event(QEvent* event) override {
        // The content asks for another size when its form changes.
        if (event->type() == QEvent::LayoutRequest)
            apply();
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        placeContent();
    }

private:
    int contentWidth() const { return int(std::lround(m_controller->view()->preferredSize().width())); }
    void apply() {
        setFixedWidth(int(std::lround(contentWidth() * m_reveal)));
        placeContent();
    }
    void placeContent() {
        if (m_content)
            m_content->setGeometry(0, 0, contentWidth(), height());
    }

    std::shared_ptr<ViewController> m_controller;
    QPointer<QWidget> m_content;
    double m_reveal;
};

} // namespace

struct CustomSplitViewController::Private {
    QSplitter* splitView = nullptr;
    QPointer<SplitPane> rightPane;
    QVariantAnimation animation;
    std::function<void()> animationCompletion;

    // Slides the right pane from where it stands to `reveal`; the completion runs at the end.
    void slideRightPane(double reveal, std::function<void()> completion) {
        animation.stop();
        animationCompletion = std::move(completion);
        animation.setStartValue(rightPane->reveal());
        animation.setEndValue(reveal);
        animation.start();
    }
};

CustomSplitViewController::CustomSplitViewController() : d(std::make_unique<Private>()) {
    d->animation.setDuration(kSlideMilliseconds);
    d->animation.setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(&d->animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (d->rightPane)
            d->rightPane->setReveal(value.toDouble());
    });
    QObject::connect(&d->animation, &QVariantAnimation::finished, this, [this] {
        if (auto completion = std::exchange(d->animationCompletion, {}))
            completion();
    });
}

CustomSplitViewController::~CustomSplitViewController() {
    d->animation.stop();
    delete d->rightPane;
}

ControllerView* CustomSplitViewController::makeView() {
    auto* view = new ScreenView(*this);
    view->setBackgroundColorName(QStringLiteral("backgroundColor_macOS"));
    d->splitView = new SplitView(Qt::Horizontal, view);
    d->splitView->setHandleWidth(1);
    d->splitView->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->splitView);
    return view;
}

QSplitter* CustomSplitViewController::splitView() {
    view();
    return d->splitView;
}

int CustomSplitViewController::itemCount() const {
    return d->splitView ? d->splitView->count() : 0;
}

void CustomSplitViewController::addMainItem(ViewController& controller, double minimumWidth) {
    QWidget* main = ScreenView::widget(controller);
    main->setMinimumWidth(int(std::lround(minimumWidth)));
    splitView()->insertWidget(0, main);
    d->splitView->setStretchFactor(0, 1);
}

void CustomSplitViewController::addRightItem(std::shared_ptr<ViewController> controller, bool collapsed) {
    d->rightPane = new SplitPane(std::move(controller), collapsed ? 0.0 : 1.0);
    splitView()->addWidget(d->rightPane);
    d->splitView->setStretchFactor(d->splitView->indexOf(d->rightPane), 0);
}

void CustomSplitViewController::removeLastItem() {
    if (itemCount() < 2)
        return;
    delete d->splitView->widget(itemCount() - 1);
}

ViewController* CustomSplitViewController::rightItemController() const {
    return d->rightPane ? d->rightPane->controller() : nullptr;
}

void CustomSplitViewController::expandLastItem(bool animated, std::function<void()> completion) {
    if (!d->rightPane || !animated || d->rightPane->reveal() >= 1.0) {
        if (d->rightPane)
            d->rightPane->setReveal(1.0);
        if (completion)
            completion();
        return;
    }
    d->slideRightPane(1.0, std::move(completion));
}

void CustomSplitViewController::collapseLastItem(std::function<void()> completion) {
    if (!d->rightPane) {
        if (completion)
            completion();
        return;
    }
    d->slideRightPane(0.0, std::move(completion));
}
