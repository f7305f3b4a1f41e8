#include "app/Classes/projects/forms/NotesForm.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/entities/AData.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementMultilineTextInput.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

namespace {

QString notesTitle(const AData* data) {
    return localized(QStringLiteral("ProjectNotesTitle"))
        .arg(localized(data->isProject() ? QStringLiteral("Project") : QStringLiteral("Task")), data->name());
}

} // namespace

struct NotesForm::Private {
    AData* data;
    std::shared_ptr<FormElementMultilineTextInput> notesElement;
    std::shared_ptr<FormElementButton> doneButton;
};

NotesForm::NotesForm(std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, AData* data)
    : Form(notesTitle(data), viewFactory, 500, 0.6),
      d(new Private{data, viewFactory->multilineTextInput(), viewFactory->button()}) {
    d->notesElement->setValue(data->value(QStringLiteral("note")).toString());
    add(d->notesElement);
    d->doneButton->setTitle(localized(QStringLiteral("doneButtonTitle")));
    add(d->doneButton);
    setDefaultButton(d->doneButton);
    setEnabled(AccessRights::canEdit(data));

    QPointer<NotesForm> self(this);
    d->doneButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->done();
    });
    // Ending the edit in the text is Done.
    d->notesElement->setDismissHandler([self](FormElementMultilineTextInput&) {
        if (self)
            self->d->doneButton->buttonClickedHandler()(*self->d->doneButton);
    });
}

NotesForm::~NotesForm() = default;

FormElementMultilineTextInput& NotesForm::notesElement() const {
    return *d->notesElement;
}

FormElementButton& NotesForm::doneButton() const {
    return *d->doneButton;
}

void NotesForm::done() {
    if (d->data->isDeleted()) {
        removeNotices();
        const QColor color = NamedColors::named(QStringLiteral("formWarningColor"));
        addNotice(localized(QStringLiteral("ProjectNotesGone")),
                  RGBColor{color.redF(), color.greenF(), color.blueF(), color.alphaF()});
        return;
    }
    if (!AccessRights::canEdit(d->data)) {
        performAction(Event::close);
        return;
    }
    // An untouched note stays as stored.
    if (d->notesElement->hasChanges())
        d->data->setValue(QStringLiteral("note"), d->notesElement->value());
    performAction(Event::close, QVariant::fromValue<ManagedObject*>(d->data));
}
