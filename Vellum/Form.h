#pragma once

#include "Plinth/EventProtocol.h"
#include "Plinth/RGBColor.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

class FormElement;
class FormElementButton;
class FormViewFactoryProtocoll;

// The model of one dialog: elements in display order, an optional title and subtitle,
// notices above the elements, a default and a cancel button. A form never draws: every
// change that the screen must show sets `needsRender` and announces `internalNeedsRender`,
// and its render view controller renders it again. Each dialog is a subclass that builds
// its elements (from its factory) in its constructor.
//
// While a shown element is invalid (it holds text it cannot read) the form cannot be
// finished: its default button is held back, and a try to finish it is refused with a notice
// that names the element. Nothing the user typed is dropped for the last readable value.
class Form : public QObject, public EventProtocol {
public:
    enum class Event : quint64 {
        internalNeedsRender = 0,
        close = 1,       // data: anything the presenter passes on (a saved object)
        replaceForm = 2, // data: the form that takes this one's place (see formFrom)
        showForm = 3,    // data: a form to show on top of this one
        presentForm = 4, // data: a form or a view controller to show in a popover
        showLink = 5,    // data: the QUrl of a link clicked in a notice
    };
    enum class Layout { leftHeaders = 0, topHeaders = 1 };

    Form(std::optional<QString> title, std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
         double width, double inputSizeRatio);
    ~Form() override;

    // The data of replaceForm, showForm and presentForm.
    static QVariant formData(std::shared_ptr<Form> form);
    static std::shared_ptr<Form> formFrom(const QVariant& data);

    virtual Layout layout() const { return Layout::leftHeaders; }
    // Whether some element has unsaved changes; notices are not asked.
    bool hasChanges() const;

    std::optional<QString> title() const { return m_title; }
    void setTitle(std::optional<QString> title);
    std::optional<QString> subtitle() const { return m_subtitle; }
    void setSubtitle(std::optional<QString> subtitle);
    bool enabled() const { return m_enabled; }
    // Disabling saves the elements' enabled flags; enabling restores them while the element
    // list is unchanged since, else drops them.
    void setEnabled(bool enabled);
    bool needsRender() const { return m_needsRender; }
    void setNeedsRender(bool needsRender);
    double width() const { return m_width; }
    double inputSizeRatio() const { return m_inputSizeRatio; }
    const QList<std::shared_ptr<FormElement>>& noticeElements() const { return m_noticeElements; }
    const QList<std::shared_ptr<FormElement>>& elements() const { return m_elements; }
    // Stores the list as it is: no back-references, no render.
    void setElements(QList<std::shared_ptr<FormElement>> elements);
    std::shared_ptr<FormElementButton> defaultButton() const { return m_defaultButton; }
    void setDefaultButton(std::shared_ptr<FormElementButton> button);
    std::shared_ptr<FormElementButton> cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<const FormViewFactoryProtocoll>& viewFactory() const { return m_viewFactory; }

    // Called each time before the form comes on screen; forms refresh their elements here.
    virtual void viewWillAppear() {}
    // A message while the form's values cannot be saved; the form's own save reads it.
    virtual std::optional<QString> validationError() const { return std::nullopt; }

    // The first shown element that is invalid, in the order of the elements; none when the
    // form can be finished.
    std::shared_ptr<FormElement> firstInvalidElement() const;
    // A message that names the first invalid element; none when there is none.
    std::optional<QString> invalidElementError() const;
    // What every way of finishing the form other than a click on its default button asks
    // first (a screen that saves the form on leaving it, an export that reads the form):
    // while an element is invalid, shows `invalidElementError()` as a notice, replacing the
    // one shown before, and answers true; the form and its texts stay as they are.
    bool refuseFinishing();
    // Holds the default button back while an element is invalid, frees it and takes the
    // notice away when none is any more. Elements call it when their validity may have
    // changed; adding, removing and hiding elements do too.
    void updateDefaultButtonHold();

    void removeNotices();
    void resetChanges();
    // A Markdown notice above the elements; a link clicked in it announces showLink.
    void addNotice(const QString& text, const RGBColor& color);
    // Replaces the form's content with a message and a close button; without an action the
    // button closes the form.
    void showState(const QString& title, const QString& message, std::function<void()> action = {});

    void add(std::shared_ptr<FormElement> element);
    // `index` from 0 up to the number of elements.
    void insert(std::shared_ptr<FormElement> element, qsizetype index);
    // Right after `anchor`; nothing when the anchor is not in the form.
    void insertAfter(std::shared_ptr<FormElement> element, const FormElement& anchor);
    // Every entry that is this element.
    void remove(const std::shared_ptr<FormElement>& element);

private:
    void requestRender();

    std::optional<QString> m_title;
    std::optional<QString> m_subtitle;
    bool m_enabled = true;
    bool m_needsRender = true;
    const double m_width;
    const double m_inputSizeRatio;
    QList<std::shared_ptr<FormElement>> m_noticeElements;
    QList<std::shared_ptr<FormElement>> m_elements;
    QList<bool> m_elementEnabledStates;
    std::shared_ptr<FormElementButton> m_defaultButton;
    std::shared_ptr<FormElementButton> m_cancelButton;
    // The notice of refuseFinishing, while it is shown.
    std::weak_ptr<FormElement> m_invalidElementNotice;
    const std::shared_ptr<const FormViewFactoryProtocoll> m_viewFactory;
};

Q_DECLARE_METATYPE(std::shared_ptr<Form>)
