#include "VellumWidgets/FormRenderViewWidget.h"

#include "PlinthWidgets/AppearanceMode.h"
#include "PlinthWidgets/FlippedEffectView.h"
#include "PlinthWidgets/FlippedView.h"
#include "Vellum/Form.h"
#include "Vellum/FormRenderViewController.h"
#include "VellumWidgets/FormButton.h"
#include "VellumWidgets/FormPalette.h"
#include "VellumWidgets/FormViewRenderer.h"

#include <QtGui/QCursor>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <typeinfo>

FormRenderViewWidget::FormRenderViewWidget(FormRenderViewController& controller)
    : FormRenderView(controller) {
    setFocusPolicy(Qt::NoFocus);
}

FormRenderViewWidget::~FormRenderViewWidget() {
    // The renderer gives the element views back before the content view and its children go.
    m_renderer.reset();
}

FormRenderViewController& FormRenderViewWidget::renderController() const {
    return *static_cast<FormRenderViewController*>(controller());
}

void FormRenderViewWidget::setUpRenderer(FormRenderPass::RenderMode mode, bool effect,
                                         bool showBackNavigation, std::function<void()> backButtonHandler) {
    if (effect) {
        m_contentView = new FlippedEffectView(this);
        // The translucent background follows the application's light or dark appearance.
        m_appearanceMode = std::make_unique<AppearanceMode>();
        m_appearanceMode->addObserver(
            this, [this](EventProtocol*, const QVariant&) { m_contentView->update(); },
            AppearanceMode::Event::changed);
    } else {
        m_contentView = new FlippedView(this);
    }
    m_contentView->setGeometry(rect());
    m_contentView->setPalette(FormPalette::forContent(palette()));
    m_renderer = std::make_unique<FormViewRenderer>(m_contentView, mode, showBackNavigation);
    m_renderer->setBackButtonHandler(std::move(backButtonHandler));
}

void FormRenderViewWidget::render(Form& form) {
    m_renderer->render(form);
    updateGeometry();
}

void FormRenderViewWidget::applyConstraints(const Form& form) {
    m_minimumWidth = form.width();
    setMinimumWidth(int(std::ceil(m_minimumWidth)));
    updateGeometry();
}

bool FormRenderViewWidget::isInWindow() const {
    return parentWidget() != nullptr || isVisible();
}

void FormRenderViewWidget::layoutNow() {
    if (m_contentView)
        m_contentView->setGeometry(rect());
    if (m_renderer)
        m_renderer->layout();
    updateGeometry();
    if (controller())
        controller()->viewDidLayout();
}

bool FormRenderViewWidget::isInPopoverOrDetachedWindow() const {
    // The type's own name: a window class without a meta-object of its own reads as QWidget there.
    const QWidget* shownIn = window();
    const QString windowClass = QString::fromLatin1(typeid(*shownIn).name());
    return windowClass.contains(QStringLiteral("Popover")) ||
           windowClass.contains(QStringLiteral("DetachedWindow"));
}

void FormRenderViewWidget::focusFirstKeyView() {
    if (QWidget* first = m_renderer ? m_renderer->firstKeyView() : nullptr)
        first->setFocus(Qt::OtherFocusReason);
    else if (QWidget* focus = window()->focusWidget())
        focus->clearFocus();
}

void FormRenderViewWidget::updateDefaultButton(const Form& form) {
    const auto button = std::dynamic_pointer_cast<FormButton>(form.defaultButton());
    m_defaultButton = button ? button->button() : nullptr;
}

PopoverAnchor FormRenderViewWidget::presentationAnchor() {
    QWidget* hit = QApplication::widgetAt(QCursor::pos());
    QWidget* anchor = hit && hit->window() == window() ? hit : this;
    return PopoverAnchor{anchor, QRectF(anchor->rect())};
}

void FormRenderViewWidget::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

QSize FormRenderViewWidget::sizeHint() const {
    const int width = int(std::ceil(m_minimumWidth));
    return QSize(width, heightForWidth(width));
}

QSize FormRenderViewWidget::minimumSizeHint() const {
    return QSize(int(std::ceil(m_minimumWidth)), 0);
}

int FormRenderViewWidget::heightForWidth(int width) const {
    return m_renderer ? int(std::ceil(m_renderer->heightForWidth(width))) : 0;
}

void FormRenderViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutNow();
}

void FormRenderViewWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Right to left, the labels and inputs change sides.
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutNow();
    // The controls follow a change between light and dark.
    if (event->type() == QEvent::PaletteChange && m_contentView)
        m_contentView->setPalette(FormPalette::forContent(palette()));
}

void FormRenderViewWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    renderController().viewWillAppear();
    renderController().viewDidAppear();
}

namespace {

// Ctrl+Return (or Ctrl+Enter): the key that finishes a form, as its fields' hints say.
bool isFinishKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::ControlModifier;
}

} // namespace

bool FormRenderViewWidget::event(QEvent* event) {
    // A shortcut of the window or the application (the main menu's Edit... is Ctrl+Return)
    // would take the key before any field of the form sees it. While the focus is inside a
    // form with a default button, the form's finish key is the form's: the key press then goes
    // to the field with the focus, which takes in what it holds (a time being typed), and on
    // to keyPressEvent() here.
    if (event->type() == QEvent::ShortcutOverride && m_defaultButton &&
        isFinishKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void FormRenderViewWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        renderController().cancelOperation();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_defaultButton && m_defaultButton->isEnabled()) {
            m_defaultButton->click();
            return;
        }
        // A default button that the form holds back: a click has the form say which field
        // keeps it from finishing.
        if (const auto button =
                std::dynamic_pointer_cast<FormButton>(renderController().form()->defaultButton());
            button && button->isHeldBack()) {
            button->click();
            return;
        }
        // The finish key stays the form's even while its default button is disabled.
        if (m_defaultButton && isFinishKey(*event))
            return;
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}
