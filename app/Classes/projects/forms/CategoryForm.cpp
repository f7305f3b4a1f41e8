#include "app/Classes/projects/forms/CategoryForm.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/forms/SharedFormElements.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/model/TeamSharing.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementColorPicker.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormRequiredText.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

namespace {

// Sorts a new category before every existing one.
constexpr qint64 kNewCategorySortIndex = -10'000'000;

RGBColor namedColor(const QString& name) {
    const QColor color = NamedColors::named(name);
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

bool isTeam(const ProjectCategory* category) {
    return category && category->source() == qint64(SourceType::team);
}

} // namespace

struct CategoryForm::Private {
    DataModel& model;
    TeamSharing& sharing;
    AnalyticsTracker* analytics;
    AskShareQuestion ask;
    ProjectCategory* category;
    std::shared_ptr<FormElementTextInput> nameElement;
    std::shared_ptr<FormElementColorPicker> colorElement;
    std::shared_ptr<FormElementCheckBox> colorAllProjectsElement;
    std::shared_ptr<FormElementCheckBox> shareCategoryElement;
    std::shared_ptr<FormElementHintText> shareCategoryHintElement;
    std::shared_ptr<FormElementButton> doneButton;

    bool signedIn() const { return model.teamSession().member().has_value(); }
    bool isAdmin() const {
        const auto& member = model.teamSession().member();
        return member && member->role() == TeamMember::Role::admin;
    }
};

CategoryForm::CategoryForm(DataModel& model, TeamSharing& sharing,
                           std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                           ProjectCategory* category, AnalyticsTracker* analytics, AskShareQuestion ask)
    : Form(localized(category ? QStringLiteral("CategoryEditTitle") : QStringLiteral("CategoryAddNewTitle")),
           viewFactory, 440, 0.6),
      d(new Private{model, sharing, analytics, std::move(ask), category, viewFactory->textInput(),
                    viewFactory->colorPicker(), viewFactory->checkBox(), viewFactory->checkBox(),
                    viewFactory->hintText(), viewFactory->button()}) {
    setupElements();
    // Anyone may add a category; what exists is changed as the rights allow.
    setEnabled(!category || AccessRights::canEdit(category));
    QPointer<CategoryForm> self(this);
    d->nameElement->setValueChanged([self](FormElement&) {
        if (self)
            self->updateDoneButton();
    });
    d->doneButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->done();
    });
}

CategoryForm::~CategoryForm() = default;

FormElementTextInput& CategoryForm::nameElement() const {
    return *d->nameElement;
}

FormElementColorPicker& CategoryForm::colorElement() const {
    return *d->colorElement;
}

FormElementCheckBox& CategoryForm::colorAllProjectsElement() const {
    return *d->colorAllProjectsElement;
}

FormElementCheckBox& CategoryForm::shareCategoryElement() const {
    return *d->shareCategoryElement;
}

FormElementHintText& CategoryForm::shareCategoryHintElement() const {
    return *d->shareCategoryHintElement;
}

FormElementButton& CategoryForm::doneButton() const {
    return *d->doneButton;
}

void CategoryForm::setupElements() {
    ProjectCategory* category = d->category;
    const bool adding = !category;
    if (adding && d->signedIn() && !d->isAdmin())
        addNotice(localized(QStringLiteral("CategoryLocalTeamUserWarning")),
                  namedColor(QStringLiteral("titleColor")));
    disableIfTeamLoginMissing(*this, category, d->model.teamSession());

    d->nameElement->setLabel(localized(QStringLiteral("CategoryNameLabel")));
    d->nameElement->setPlaceholder(localized(QStringLiteral("CategoryPlaceholderLabel")));
    d->nameElement->setValue(adding ? QString() : category->name());
    add(d->nameElement);

    d->colorElement->setLabel(localized(QStringLiteral("CategoryColorLabel")));
    if (adding) {
        d->colorElement->setValue(d->model.nextColor(true));
    } else {
        const QVariant color = category->value(QStringLiteral("color"));
        d->colorElement->setValue(color.isValid() ? RGBColor::fromHex(quint32(color.toLongLong()))
                                                  : RGBColor());
    }
    add(d->colorElement);

    d->colorAllProjectsElement->setTitle(localized(QStringLiteral("CategoryColorAllProjectsLabel")));
    d->colorAllProjectsElement->setValue(false);
    add(d->colorAllProjectsElement);

    if (d->signedIn() || isTeam(category)) {
        add(viewFactory()->separator());
        d->shareCategoryElement->setLabel(localized(QStringLiteral("TeamTitle")));
        d->shareCategoryElement->setTitle(localized(QStringLiteral("CategoryShareLabel")));
        d->shareCategoryElement->setValue(isTeam(category) || (adding && d->isAdmin()));
        d->shareCategoryElement->setEnabled(d->isAdmin());
        add(d->shareCategoryElement);
        d->shareCategoryHintElement->setValue(localized(
            d->isAdmin() ? QStringLiteral("CategoryShareHint") : QStringLiteral("CategoryShareHintUser")));
        d->shareCategoryHintElement->setHidden(!d->signedIn());
        add(d->shareCategoryHintElement);
    } else {
        d->shareCategoryElement->setValue(false);
        d->shareCategoryElement->setEnabled(false);
        d->shareCategoryElement->setHidden(true);
    }

    d->doneButton->setTitle(localized(QStringLiteral("doneButtonTitle")));
    // An existing category may keep the name it has, even an empty one.
    d->doneButton->setEnabled(!adding && category->value(QStringLiteral("name")).isValid());
    add(d->doneButton);
    setDefaultButton(d->doneButton);
}

void CategoryForm::updateDoneButton() {
    d->doneButton->setEnabled(FormRequiredText::hasRequiredText(*d->nameElement));
}

void CategoryForm::done() {
    ProjectCategory* category = d->category;
    if (category && category->isDeleted()) {
        removeNotices();
        addNotice(localized(QStringLiteral("CategoryFormGone")),
                  namedColor(QStringLiteral("formWarningColor")));
        return;
    }
    if (category && !AccessRights::canEdit(category)) {
        performAction(Event::close);
        return;
    }
    const bool shareChecked = d->shareCategoryElement->value();
    const bool askToShare = category && d->isAdmin() && !isTeam(category) && shareChecked;
    const bool askToUnshare = category && d->isAdmin() && isTeam(category) && !shareChecked;
    if (!askToShare && !askToUnshare) {
        save(ShareAction::none);
        return;
    }
    const ShareQuestion question =
        askToShare
            ? ShareQuestion{localized(QStringLiteral("WarningShareCategoryTitle")),
                            QStringLiteral("InfoIcon"), localized(QStringLiteral("WarningShareCategoryInfo"))}
            : ShareQuestion{localized(QStringLiteral("WarningUnShareCategoryTitle")),
                            QStringLiteral("WarningIconUrgent"),
                            localized(QStringLiteral("WarningUnShareCategoryInfo"))};
    QPointer<CategoryForm> self(this);
    const ShareAction action = askToShare ? ShareAction::share : ShareAction::unshare;
    // Cancel keeps the share state but still saves the name and colour.
    d->ask(question, [self, action](bool ok) {
        if (self)
            self->save(ok ? action : ShareAction::none);
    });
}

void CategoryForm::save(ShareAction action) {
    removeNotices();
    d->model.beginUndoGroup(title());
    const bool adding = !d->category;
    if (adding) {
        d->category = d->model.createCategory(
            QString(), d->shareCategoryElement->value() ? SourceType::team : SourceType::local);
        d->category->setValue(QStringLiteral("sortIndex"), kNewCategorySortIndex);
    }
    ProjectCategory* category = d->category;
    // What the user left alone stays as stored.
    if (adding || d->nameElement->hasChanges())
        category->setValue(QStringLiteral("name"), FormRequiredText::requiredText(*d->nameElement));
    const qint64 color = qint64(d->colorElement->value().hexColor());
    if (adding || d->colorElement->hasChanges())
        category->setValue(QStringLiteral("color"), color);
    if (d->colorAllProjectsElement->value()) {
        for (Project* project : category->sortedProjects(DataFilter::unfiltered()))
            project->setValue(QStringLiteral("color"), color);
    }
    d->model.endUndoGroup();

    if (action == ShareAction::none) {
        performAction(Event::close, QVariant::fromValue<ManagedObject*>(category));
        return;
    }
    if (const auto cancel = cancelButton())
        cancel->setEnabled(false);
    d->doneButton->setShowProgress(true);
    const bool share = action == ShareAction::share;
    QPointer<CategoryForm> self(this);
    // The category is replaced by its copy in the other source: the form closes without it,
    // and the store's change tells the screens.
    auto finished = [self, share] {
        if (!self)
            return;
        self->d->model.removeAllUndoActions();
        if (self->d->analytics)
            self->d->analytics->track(
                {QStringLiteral("category"), share ? QStringLiteral("shared") : QStringLiteral("unshared")});
        self->d->doneButton->setShowProgress(false);
        self->performAction(Event::close);
    };
    auto failed = [self] {
        if (self)
            self->shareChangeFailed();
    };
    if (share)
        d->sharing.shareWithTeam(category, finished, failed);
    else
        d->sharing.unshare(category, finished, failed);
}

void CategoryForm::shareChangeFailed() {
    d->doneButton->setShowProgress(false);
    if (const auto cancel = cancelButton())
        cancel->setEnabled(true);
    addNotice(localized(QStringLiteral("CategoryShareFailed")),
              namedColor(QStringLiteral("formWarningColor")));
}
