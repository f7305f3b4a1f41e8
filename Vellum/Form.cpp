#include "Vellum/Form.h"

#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementState.h"
#include "Vellum/FormResource.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QUrl>

#include <algorithm>

Form::Form(std::optional<QString> title, std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
           double width, double inputSizeRatio)
    : m_title(std::move(title)), m_width(width), m_inputSizeRatio(inputSizeRatio),
      m_viewFactory(std::move(viewFactory)) {
    m_cancelButton = m_viewFactory->button();
    m_cancelButton->setTitle(FormResource::localized(QStringLiteral("FormCancelButtonTitle")));
    QPointer<Form> form(this);
    m_cancelButton->setButtonClickedHandler([form](FormElementButton&) {
        if (form)
            form->performAction(Event::close);
    });
}

Form::~Form() = default;

QVariant Form::formData(std::shared_ptr<Form> form) {
    return QVariant::fromValue(std::move(form));
}

std::shared_ptr<Form> Form::formFrom(const QVariant& data) {
    return data.value<std::shared_ptr<Form>>();
}

bool Form::hasChanges() const {
    return std::any_of(m_elements.begin(), m_elements.end(), [](const auto& e) { return e->hasChanges(); });
}

void Form::setDefaultButton(std::shared_ptr<FormElementButton> button) {
    if (m_defaultButton && m_defaultButton != button)
        m_defaultButton->setHeldBack(false);
    m_defaultButton = std::move(button);
    updateDefaultButtonHold();
}

std::shared_ptr<FormElement> Form::firstInvalidElement() const {
    const auto it = std::find_if(m_elements.begin(), m_elements.end(),
                                 [](const auto& e) { return !e->isHidden() && !e->isValid(); });
    return it == m_elements.end() ? nullptr : *it;
}

std::optional<QString> Form::invalidElementError() const {
    const std::shared_ptr<FormElement> invalid = firstInvalidElement();
    if (!invalid)
        return std::nullopt;
    const QString label = invalid->label().trimmed();
    if (label.isEmpty())
        return FormResource::localized(QStringLiteral("FormInvalidUnnamedElementError"));
    return FormResource::localized(QStringLiteral("FormInvalidElementError")).arg(label);
}

bool Form::refuseFinishing() {
    const std::optional<QString> error = invalidElementError();
    if (!error)
        return false;
    if (const auto shown = m_invalidElementNotice.lock())
        m_noticeElements.removeIf([&shown](const auto& e) { return e == shown; });
    // The red of the text that cannot be read.
    addNotice(*error, RGBColor::fromHex(0xD0342C));
    m_invalidElementNotice = m_noticeElements.last();
    return true;
}

void Form::updateDefaultButtonHold() {
    const bool invalid = firstInvalidElement() != nullptr;
    if (m_defaultButton && m_defaultButton->isHeldBack() != invalid)
        m_defaultButton->setHeldBack(invalid);
    if (invalid)
        return;
    if (const auto shown = m_invalidElementNotice.lock()) {
        m_invalidElementNotice.reset();
        if (m_noticeElements.removeIf([&shown](const auto& e) { return e == shown; }) > 0)
            requestRender();
    }
}

void Form::setTitle(std::optional<QString> title) {
    m_title = std::move(title);
    requestRender();
}

void Form::setSubtitle(std::optional<QString> subtitle) {
    m_subtitle = std::move(subtitle);
    requestRender();
}

void Form::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled) {
        m_elementEnabledStates.clear();
        for (const auto& element : m_elements)
            m_elementEnabledStates.append(element->enabled());
    } else {
        if (!m_elementEnabledStates.isEmpty() && m_elementEnabledStates.size() == m_elements.size()) {
            for (qsizetype i = 0; i < m_elements.size(); ++i) {
                m_elements[i]->setEnabled(m_elementEnabledStates[i]);
                if (const auto detail = m_elements[i]->detailElement())
                    detail->setEnabled(m_elementEnabledStates[i]);
            }
        }
        m_elementEnabledStates.clear();
    }
    requestRender();
}

void Form::setNeedsRender(bool needsRender) {
    m_needsRender = needsRender;
    if (needsRender)
        performAction(Event::internalNeedsRender);
}

void Form::setElements(QList<std::shared_ptr<FormElement>> elements) {
    m_elements = std::move(elements);
    m_elementEnabledStates.clear();
    updateDefaultButtonHold();
}

void Form::removeNotices() {
    m_noticeElements.clear();
    requestRender();
}

void Form::resetChanges() {
    for (const auto& element : m_elements)
        element->setHasChanges(false);
}

void Form::addNotice(const QString& text, const RGBColor& color) {
    const auto notice = m_viewFactory->hintText();
    notice->setParseMarkdown(true);
    notice->setTextColor(color);
    notice->setValue(text);
    QPointer<Form> form(this);
    notice->setLinkClicked([form](const QUrl& url) {
        if (form)
            form->performAction(Event::showLink, url);
    });
    m_noticeElements.append(notice);
    requestRender();
}

void Form::showState(const QString& title, const QString& message, std::function<void()> action) {
    const auto state = m_viewFactory->stateView();
    state->setTitle(title);
    state->setMessage(message);
    state->setButtonTitle(FormResource::localized(QStringLiteral("FormCloseButtonTitle")));
    QPointer<Form> form(this);
    state->show(*this, [form, action = std::move(action)] {
        if (action)
            action();
        else if (form)
            form->performAction(Event::close);
    });
    requestRender();
}

void Form::add(std::shared_ptr<FormElement> element) {
    element->setForm(this);
    requestRender();
    m_elements.append(std::move(element));
    m_elementEnabledStates.clear();
    updateDefaultButtonHold();
}

void Form::insert(std::shared_ptr<FormElement> element, qsizetype index) {
    element->setForm(this);
    requestRender();
    m_elements.insert(index, std::move(element));
    m_elementEnabledStates.clear();
    updateDefaultButtonHold();
}

void Form::insertAfter(std::shared_ptr<FormElement> element, const FormElement& anchor) {
    const auto it = std::find_if(m_elements.begin(), m_elements.end(),
                                 [&anchor](const auto& e) { return e.get() == &anchor; });
    if (it != m_elements.end())
        insert(std::move(element), (it - m_elements.begin()) + 1);
}

void Form::remove(const std::shared_ptr<FormElement>& element) {
    // The caller's pointer may be the list's own entry: keep the element alive meanwhile.
    const std::shared_ptr<FormElement> kept = element;
    kept->setForm(nullptr);
    requestRender();
    m_elements.removeIf([&kept](const auto& e) { return e.get() == kept.get(); });
    m_elementEnabledStates.clear();
    updateDefaultButtonHold();
}

void Form::requestRender() {
    setNeedsRender(true);
}
