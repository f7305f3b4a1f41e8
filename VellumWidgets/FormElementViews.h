#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QLineEdit;

// The widgets of an element: the root view the renderer places, the views that take typing
// and every view that Tab stops at. The element owns them and deletes them when it goes.
class FormElementViews {
public:
    virtual ~FormElementViews();

    virtual QWidget* view() const = 0;
    // The views that take typing, in Tab order; a form's first one takes the focus when the
    // form comes on screen.
    virtual QList<QWidget*> responderViews() const { return {}; }
    // Every view that Tab stops at, in order: the responder views and the controls that take
    // no typing, such as buttons and check boxes.
    virtual QList<QWidget*> keyViews() const { return responderViews(); }
    // Distance from the view's top to its first text baseline, for aligning its label.
    virtual double firstBaseline() const;

    // A single-line control's baseline: its text is centred vertically.
    static double centredBaseline(const QWidget* widget, double height);
    // The size a widget asks for, within its minimum and maximum size.
    static QSize sizeHintOf(const QWidget* widget);
    // Draws the widget and its children at `opacity` (1 draws it plainly).
    static void setOpacity(QWidget* widget, double opacity);
    // Shows a field's text red, with a tool tip that says why, while it cannot be read.
    static void showValidity(QLineEdit* field, bool isValid);
    // A field that is not being edited shows the start of a text too long for it.
    static void showStart(QLineEdit* field);

protected:
    // Deleted with the element, unless something else deleted it first.
    void own(QWidget* widget) { m_owned.append(widget); }

private:
    QList<QPointer<QWidget>> m_owned;
};

// The widgets of a detail control.
class FormDetailElementViews {
public:
    virtual ~FormDetailElementViews() = default;
    virtual QWidget* view() const = 0;
};

// An element core with widgets: hiding it hides its view at once.
template <class Core> class FormWidgetElement : public Core, public FormElementViews {
public:
    using Core::Core;

    void setHidden(bool hidden) override {
        Core::setHidden(hidden);
        // A view without parent would show as a window of its own.
        if (QWidget* root = view(); root && root->parentWidget())
            root->setVisible(!hidden);
    }
};
