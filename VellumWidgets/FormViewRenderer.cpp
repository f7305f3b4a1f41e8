#include "VellumWidgets/FormViewRenderer.h"

#include "PlinthWidgets/FlippedView.h"
#include "Vellum/Form.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementLayout.h"
#include "VellumWidgets/ElidedLabel.h"
#include "VellumWidgets/FormButton.h"
#include "VellumWidgets/FormElementViews.h"
#include "VellumWidgets/FormSeparator.h"
#include "VellumWidgets/FormTitle.h"

#include <QtCore/QSet>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <cmath>

namespace {

FormElementViews* viewsOf(const FormElement& element) {
    return dynamic_cast<FormElementViews*>(const_cast<FormElement*>(&element));
}

QWidget* detailViewOf(const FormElement& element) {
    const auto* detail = dynamic_cast<FormDetailElementViews*>(element.detailElement().get());
    return detail ? detail->view() : nullptr;
}

// A control the element left without a name is called by its row's label, a field without
// label by its placeholder: a screen reader cannot see which label stands beside it.
void nameControls(const QList<QWidget*>& controls, const QString& label) {
    for (QWidget* widget : controls) {
        if (!widget->accessibleName().isEmpty())
            continue;
        const auto* field = qobject_cast<QLineEdit*>(widget);
        const QString name = label.isEmpty() && field ? field->placeholderText() : label;
        if (!name.isEmpty())
            widget->setAccessibleName(name);
    }
}

FormElementLayout::SizeHint hintOf(const QWidget* widget) {
    const QSize size = FormElementViews::sizeHintOf(widget);
    return {double(size.width()), double(size.height()),
            FormElementViews::centredBaseline(widget, size.height())};
}

FormElementLayout::Item itemOf(const FormElement& element, const ElidedLabel* label) {
    FormElementLayout::Item item;
    item.kind = element.layoutKind();
    item.labelIsEmpty = element.label().isEmpty();
    if (label)
        item.label = hintOf(label);
    if (const FormElementViews* views = viewsOf(element)) {
        const QWidget* view = views->view();
        item.view = hintOf(view);
        item.view.baseline = views->firstBaseline();
        if (view->hasHeightForWidth())
            item.heightForWidth = [view](double width) { return double(view->heightForWidth(int(width))); };
    }
    if (const QWidget* detail = detailViewOf(element))
        item.detail = hintOf(detail);
    return item;
}

// A widget placed by this renderer goes back to having no parent: it belongs to its element.
void release(QWidget* widget) {
    if (widget && widget->parentWidget()) {
        widget->hide();
        widget->setParent(nullptr);
    }
}

void attach(QWidget* widget, QWidget* container) {
    if (widget->parentWidget() != container)
        widget->setParent(container);
    widget->show();
}

QRect pixels(const QRectF& rect) {
    return QRect(int(std::lround(rect.x())), int(std::lround(rect.y())), int(std::lround(rect.width())),
                 int(std::lround(rect.height())));
}

// The layout reads left to right; right to left, its rectangles change sides in their container.
QRect placed(const QRectF& rect, double containerWidth, Qt::LayoutDirection direction) {
    if (direction == Qt::LeftToRight)
        return pixels(rect);
    return pixels(QRectF(containerWidth - rect.right(), rect.y(), rect.width(), rect.height()));
}

} // namespace

struct FormViewRenderer::Geometry {
    std::optional<FormElementLayout::StickyHeader> sticky;
    QRectF scrollRect;
    double elementsWidth = 0;
    FormElementLayout::Result elements;
    // What the content needs: the header, if any, and every element, without a minimum.
    double height = 0;
};

FormViewRenderer::FormViewRenderer(QWidget* view, RenderMode mode, bool showBackNavigation)
    : m_view(view), m_mode(mode), m_showBackNavigation(showBackNavigation),
      m_scrollView(new QScrollArea(view)) {
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_scrollView->hide();
}

FormViewRenderer::~FormViewRenderer() {
    clear();
}

QWidget* FormViewRenderer::elementContainer() const {
    return m_mode == RenderMode::stickyHeaders ? m_document : m_view;
}

void FormViewRenderer::render(Form& form) {
    std::optional<FormRenderPass::Plan> plan = FormRenderPass::begin(form, m_mode, m_showBackNavigation);
    if (!plan)
        return;
    m_form = &form;
    const int scrollPosition = plan->scrollToTop ? 0 : m_scrollView->verticalScrollBar()->value();

    // The views that stay are only placed again; those that go are given back to their elements.
    QSet<QWidget*> kept;
    if (!plan->isEmpty) {
        for (const auto& element : plan->renderedElements) {
            if (const FormElementViews* views = viewsOf(*element))
                kept.insert(views->view());
            kept.insert(detailViewOf(*element));
        }
    }
    for (const auto& element : m_renderedElements) {
        if (const FormElementViews* views = viewsOf(*element); views && !kept.contains(views->view()))
            release(views->view());
        if (QWidget* detail = detailViewOf(*element); !kept.contains(detail))
            release(detail);
    }
    releaseHeaderButtons();
    m_titleElements.clear();
    m_isEmpty = plan->isEmpty;
    m_renderedElements = m_isEmpty ? QList<std::shared_ptr<FormElement>>() : plan->renderedElements;

    if (m_mode == RenderMode::stickyHeaders) {
        if (!m_document) {
            m_document = new FlippedView;
            m_scrollView->setWidget(m_document);
        }
        m_scrollView->setVisible(!m_isEmpty);
        if (!m_isEmpty)
            makeStickyHeader(form, *plan);
    } else if (!m_isEmpty) {
        makeTitleElements(*plan);
    }

    QHash<const FormElement*, ElidedLabel*> labels;
    const QList<std::shared_ptr<FormElement>> laidOut =
        m_mode == RenderMode::normal ? m_titleElements + m_renderedElements : m_renderedElements;
    for (const auto& element : laidOut) {
        ElidedLabel* label = m_labels.take(element.get());
        if (!label)
            label = new ElidedLabel;
        label->setParent(elementContainer());
        label->setText(element->label());
        label->setAlignment((form.layout() == Form::Layout::leftHeaders ? Qt::AlignRight : Qt::AlignLeft) |
                            Qt::AlignVCenter);
        labels.insert(element.get(), label);
        if (const FormElementViews* views = viewsOf(*element)) {
            attach(views->view(), elementContainer());
            nameControls(views->keyViews(), element->label());
        }
        if (QWidget* detail = detailViewOf(*element)) {
            attach(detail, elementContainer());
            nameControls({detail}, element->label());
        }
    }
    qDeleteAll(m_labels);
    m_labels = labels;

    layout();
    m_scrollView->verticalScrollBar()->setValue(scrollPosition);
    updateKeyViewLoop();
}

void FormViewRenderer::makeTitleElements(const FormRenderPass::Plan& plan) {
    if (!plan.titleText) {
        auto gap = FormBase::make<FormSeparator>();
        gap->setTransparent(true);
        m_titleElements.append(gap);
        return;
    }
    auto title = FormBase::make<FormTitle>(FormTitleCore::TitleType::title, m_showBackNavigation);
    title->setText(*plan.titleText);
    title->setBackButtonHandler(m_backButtonHandler);
    m_titleElements.append(title);
    if (plan.subtitle) {
        auto subtitle = FormBase::make<FormTitle>(FormTitleCore::TitleType::subtitle, false);
        subtitle->setText(*plan.subtitle);
        m_titleElements.append(subtitle);
    }
    m_titleElements.append(FormBase::make<FormSeparator>());
}

void FormViewRenderer::makeStickyHeader(Form& form, const FormRenderPass::Plan& plan) {
    if (!plan.titleText)
        return;
    makeTitleElements(plan);
    for (const auto& element : m_titleElements)
        attach(viewsOf(*element)->view(), m_view);
    const auto defaultButton = std::dynamic_pointer_cast<FormButton>(form.defaultButton());
    const auto cancelButton = std::dynamic_pointer_cast<FormButton>(form.cancelButton());
    if (defaultButton && cancelButton) {
        m_headerButtons = {defaultButton, cancelButton};
        for (const auto& button : m_headerButtons)
            attach(button->button(), m_view);
    }
}

void FormViewRenderer::releaseHeaderButtons() {
    for (const auto& button : m_headerButtons)
        button->restoreButton();
    m_headerButtons.clear();
}

void FormViewRenderer::clear() {
    for (const auto& element : m_renderedElements) {
        if (const FormElementViews* views = viewsOf(*element))
            release(views->view());
        release(detailViewOf(*element));
    }
    m_renderedElements.clear();
    releaseHeaderButtons();
}

FormViewRenderer::Geometry FormViewRenderer::compute(double width, std::optional<double> height) const {
    Geometry geometry;
    if (m_isEmpty || !m_form)
        return geometry;
    const bool sticky = m_mode == RenderMode::stickyHeaders;
    const QList<std::shared_ptr<FormElement>> laidOut =
        sticky ? m_renderedElements : m_titleElements + m_renderedElements;
    QList<FormElementLayout::Item> items;
    for (const auto& element : laidOut)
        items.append(itemOf(*element, m_labels.value(element.get())));
    const bool leftHeaders = m_form->layout() == Form::Layout::leftHeaders;
    auto place = [&](double w, std::optional<double> minimum) {
        return leftHeaders ? FormElementLayout::leftHeaders(items, w, m_form->inputSizeRatio(), minimum)
                           : FormElementLayout::topHeaders(items, w);
    };

    if (!sticky) {
        geometry.elementsWidth = width;
        geometry.elements = place(width, std::nullopt);
        geometry.height = geometry.elements.height;
        return geometry;
    }

    std::optional<FormElementLayout::HeaderItems> header;
    if (!m_titleElements.isEmpty()) {
        header.emplace();
        header->title = hintOf(viewsOf(*m_titleElements.first())->view());
        if (m_titleElements.size() == 3)
            header->subtitle = hintOf(viewsOf(*m_titleElements[1])->view());
        header->separator = hintOf(viewsOf(*m_titleElements.last())->view());
        if (!m_headerButtons.isEmpty()) {
            header->defaultButton = hintOf(m_headerButtons[0]->button());
            header->cancelButton = hintOf(m_headerButtons[1]->button());
        }
    }
    geometry.sticky = FormElementLayout::stickyHeader(header, width);
    const double top = geometry.sticky->scrollTop;
    const double viewport = height ? std::max(0.0, *height - top) : 0;
    geometry.scrollRect = QRectF(0, top, width, viewport);
    geometry.elementsWidth = width;
    geometry.elements = place(width, height ? std::optional(viewport) : std::nullopt);
    geometry.height = top + place(width, std::nullopt).height;
    if (height && geometry.elements.height > viewport) {
        // The scroller takes its share of the width.
        geometry.elementsWidth = width - m_scrollView->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        geometry.elements = place(geometry.elementsWidth, viewport);
    }
    return geometry;
}

double FormViewRenderer::heightForWidth(double width) const {
    return compute(width, std::nullopt).height;
}

void FormViewRenderer::layout() {
    if (m_isLayingOut)
        return;
    m_isLayingOut = true;
    const Geometry geometry = compute(m_view->width(), m_view->height());
    const Qt::LayoutDirection direction = m_view->layoutDirection();
    const double width = m_view->width();
    if (geometry.sticky) {
        if (const auto& header = geometry.sticky->header) {
            viewsOf(*m_titleElements.first())->view()->setGeometry(placed(header->title, width, direction));
            if (header->subtitle)
                viewsOf(*m_titleElements[1])
                    ->view()
                    ->setGeometry(placed(*header->subtitle, width, direction));
            viewsOf(*m_titleElements.last())
                ->view()
                ->setGeometry(placed(header->separator, width, direction));
            if (header->defaultButton) {
                m_headerButtons[0]->button()->setGeometry(placed(*header->defaultButton, width, direction));
                m_headerButtons[1]->button()->setGeometry(placed(*header->cancelButton, width, direction));
            }
        }
        m_scrollView->setGeometry(pixels(geometry.scrollRect));
        m_document->resize(int(std::lround(geometry.elementsWidth)),
                           int(std::lround(geometry.elements.height)));
    }
    const QList<std::shared_ptr<FormElement>> laidOut =
        geometry.sticky ? m_renderedElements : m_titleElements + m_renderedElements;
    const double elementsWidth = geometry.elementsWidth;
    for (qsizetype i = 0; i < geometry.elements.placements.size(); ++i) {
        const FormElement& element = *laidOut[i];
        const FormElementLayout::Placement& placement = geometry.elements.placements[i];
        if (const FormElementViews* views = viewsOf(element))
            views->view()->setGeometry(placed(placement.view, elementsWidth, direction));
        if (ElidedLabel* label = m_labels.value(&element)) {
            label->setVisible(placement.label.has_value());
            if (placement.label)
                label->setGeometry(placed(*placement.label, elementsWidth, direction));
        }
        if (QWidget* detail = detailViewOf(element); detail && placement.detail)
            detail->setGeometry(placed(*placement.detail, elementsWidth, direction));
    }
    m_isLayingOut = false;
}

void FormViewRenderer::updateKeyViewLoop() {
    QList<QObject*> responders;
    QList<QWidget*> stops;
    auto stopAt = [&stops](QWidget* widget) {
        if (widget && !stops.contains(widget))
            stops.append(widget);
    };
    for (const auto& element : m_titleElements)
        if (const FormElementViews* views = viewsOf(*element))
            for (QWidget* widget : views->keyViews())
                stopAt(widget);
    for (const auto& element : m_renderedElements) {
        if (const FormElementViews* views = viewsOf(*element)) {
            for (QWidget* widget : views->responderViews())
                responders.append(widget);
            for (QWidget* widget : views->keyViews())
                stopAt(widget);
        }
        if (QWidget* detail = detailViewOf(*element); detail && (detail->focusPolicy() & Qt::TabFocus))
            stopAt(detail);
    }
    for (const auto& button : m_headerButtons)
        stopAt(button->button());

    const auto links = FormRenderPass::keyViewLinks(m_view, !m_firstKeyView.isNull(), responders);
    if (!links.isEmpty() && links.first().first == m_view)
        m_firstKeyView = static_cast<QWidget*>(links.first().second);
    // Tab goes through every control in the form's order, whatever order they were made in.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}
