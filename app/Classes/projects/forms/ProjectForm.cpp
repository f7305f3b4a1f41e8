#include "app/Classes/projects/forms/ProjectForm.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/controls/FormItemBuilders.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/forms/SharedFormElements.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/RecurringPeriod.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/model/TeamSharing.h"

#include "app/Classes/forms/TaskFormSupport.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Date.h"
#include "Plinth/DateCalendar.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/WarningAlert.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementColorPicker.h"
#include "Vellum/FormElementDetailInfoButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementMoneyInput.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormRequiredText.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

namespace {

constexpr double kWidth = 440.0;
constexpr double kInputSizeRatio = 0.6;
// A project made as a copy of another sorts before every other project.
constexpr qint64 kCopiedProjectSortIndex = -10'000'000;
constexpr quint32 kFirstPaletteColor = 0xF58C6E;

RGBColor colorOf(const QColor& color) {
    return {color.redF(), color.greenF(), color.blueF(), 1.0};
}

bool isTeam(const AData* object) {
    return object && object->source() == int(SourceType::team);
}

} // namespace

struct ProjectForm::Private {
    DataModel& model;
    TeamSharing& sharing;
    AnalyticsTracker* analytics;
    Project* project;
    // Kept to find the project again: it may be deleted while the form is open.
    QString projectID;
    AData* preselected;
    QPointer<WarningAlert> question{};
    // Whether the project could be edited when the form opened.
    bool editableAtOpen = true;
    // Hours per shown rate unit: above 1 while rates are shown per working day.
    double rateFactor = 1.0;
    double workingDayLength = 0;
    std::shared_ptr<FormElementTextInput> name{};
    std::shared_ptr<FormElementDropDown> category{};
    std::shared_ptr<FormElementTextInput> newCategoryName{};
    std::shared_ptr<FormElementColorPicker> color{};
    std::shared_ptr<FormElementMoneyInput> hourlyRate{};
    std::shared_ptr<FormElementHintText> hourlyRateHint{};
    std::shared_ptr<FormElementMoneyInput> plannedBudget{};
    std::shared_ptr<FormElementDurationInput> plannedTime{};
    std::shared_ptr<FormElementFromToDatePicker> startAndDueDate{};
    std::shared_ptr<FormElementDropDown> recurring{};
    std::shared_ptr<FormElementDropDown> recurringOffset{};
    std::shared_ptr<FormElementHintText> recurringHint{};
    std::shared_ptr<FormElementDropDown> roundingMinutes{};
    std::shared_ptr<FormElementDropDown> roundingMethod{};
    std::shared_ptr<FormElementDropDown> trackingMode{};
    std::shared_ptr<FormElementHintText> trackingHint{};
    std::shared_ptr<FormElementDropDown> copyTasks{};
    std::shared_ptr<FormElementCheckBox> shareProject{};
    std::shared_ptr<FormElementHintText> shareProjectHint{};
    std::shared_ptr<FormElementButton> doneButton{};

    ObjectContext& context() const { return *model.coreDataCoordinator().viewContext(); }
    LocalPreferences& defaults() const { return model.localPreferences(); }
    bool isLoggedIn() const { return model.teamSession().member().has_value(); }
    bool isAdmin() const {
        const auto& member = model.teamSession().member();
        return member && member->role() == TeamMember::Role::admin;
    }
    ProjectCategory* chosenCategory() const {
        const QString id = category->selectedValue().value_or(QString());
        if (id.isEmpty() || id == newCategoryIdentifier())
            return nullptr;
        return fetch<ProjectCategory>(context(), id);
    }
    void track(const QStringList& path) const {
        if (analytics)
            analytics->track(path, std::nullopt, 0, true);
    }
};

ProjectForm::ProjectForm(DataModel& model, TeamSharing& sharing, AnalyticsTracker* analytics,
                         std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, Project* project,
                         AData* preselected)
    : Form(localized(project ? QStringLiteral("ProjectEditTitle") : QStringLiteral("ProjectAddNewTitle")),
           viewFactory, kWidth, kInputSizeRatio),
      d(new Private{model, sharing, analytics, project, project ? project->uniqueID() : QString(),
                    project ? nullptr : preselected}) {
    d->name = viewFactory->textInput();
    d->category = viewFactory->dropDown();
    d->newCategoryName = viewFactory->textInput();
    d->color = viewFactory->colorPicker();
    d->hourlyRate = viewFactory->moneyInput();
    d->hourlyRateHint = viewFactory->hintText();
    d->plannedBudget = viewFactory->moneyInput();
    d->plannedTime = viewFactory->durationInput();
    d->startAndDueDate = viewFactory->fromToDatePicker();
    d->recurring = viewFactory->dropDown();
    d->recurringOffset = viewFactory->dropDown();
    d->recurringHint = viewFactory->hintText();
    d->roundingMinutes = viewFactory->dropDown();
    d->roundingMethod = viewFactory->dropDown();
    d->trackingMode = viewFactory->dropDown();
    d->trackingHint = viewFactory->hintText();
    d->copyTasks = viewFactory->dropDown();
    d->shareProject = viewFactory->checkBox();
    d->shareProjectHint = viewFactory->hintText();
    d->doneButton = viewFactory->button();

    d->editableAtOpen = !project || AccessRights::canEdit(project);
    setEnabled(d->editableAtOpen);
    buildElements();
    installValueChangedHandlers();
    QPointer<ProjectForm> self(this);
    d->doneButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->done();
    });
}

ProjectForm::~ProjectForm() = default;

QString ProjectForm::newCategoryIdentifier() {
    return QStringLiteral("newCategoryIdentifier");
}

Project* ProjectForm::project() const {
    return d->project;
}

bool ProjectForm::isAsking() const {
    return d->question;
}

ProjectCategory* ProjectForm::preselectedCategory() const {
    AData* object = d->preselected;
    if (auto* category = dynamic_cast<ProjectCategory*>(object))
        return category;
    if (auto* project = dynamic_cast<Project*>(object))
        return project->relatedCategory();
    if (auto* task = dynamic_cast<ATask*>(object)) {
        Project* project = task->relatedTask() && task->relatedTask()->relatedProject()
                               ? task->relatedTask()->relatedProject()
                               : task->relatedProject();
        return project ? project->relatedCategory() : nullptr;
    }
    return nullptr;
}

void ProjectForm::buildElements() {
    Project* project = d->project;
    Preferences* preferences = Preferences::fetch(d->context());
    disableIfTeamLoginMissing(*this, project, d->model.teamSession());
    const int timeFormat = int(preferences->intValue(QStringLiteral("timeFormat")));
    const double dayLength = preferences->doubleValue(QStringLiteral("workingDayLengthSeconds"));
    // A working day of no length shows rates per hour, so that no rate is divided by 0.
    const bool dayDisplay = (timeFormat == 2 || timeFormat == 3) && dayLength > 0;
    d->rateFactor = dayDisplay ? dayLength / 3600.0 : 1.0;
    d->workingDayLength = dayDisplay ? dayLength : 0;
    const QString currency = preferences->stringValue(QStringLiteral("currencyCode"));

    if (!project && d->isLoggedIn() && !d->isAdmin())
        addNotice(localized(QStringLiteral("ProjectLocalTeamUserWarning")),
                  colorOf(NamedColors::named(QStringLiteral("titleColor"))));

    auto separator = [this](const QString& labelKey) {
        auto element = viewFactory()->separator();
        if (!labelKey.isEmpty())
            element->setLabel(localized(labelKey));
        return element;
    };

    d->name->setLabel(localized(QStringLiteral("ProjectNameLabel")));
    d->name->setPlaceholder(localized(QStringLiteral("ProjectPlaceholderLabel")));
    d->name->setValue(project ? project->name() : QString());
    add(d->name);

    ProjectCategory* current = project ? project->relatedCategory() : nullptr;
    d->category->setLabel(localized(QStringLiteral("ProjectCategoryLabel")));
    d->category->addItem(FormItem(localized(QStringLiteral("ProjectSelectNoCategory")), QString()));
    d->category->addItem(
        FormItem(localized(QStringLiteral("ProjectSelectCreateNewCategory")), newCategoryIdentifier()));
    d->category->addSeparator();
    setCategoryItems(*d->category, d->model, current);
    ProjectCategory* selected = project ? current : preselectedCategory();
    d->category->setSelectedValue(selected ? selected->uniqueID() : QString());
    if (!d->category->selectedIndex())
        d->category->setSelectedIndex(0);
    add(d->category);

    d->newCategoryName->setLabel(localized(QStringLiteral("ProjectNewCategoryLabel")));
    d->newCategoryName->setPlaceholder(localized(QStringLiteral("ProjectNewCategoryPlaceholder")));
    d->newCategoryName->setHidden(true);
    add(d->newCategoryName);

    d->color->setLabel(localized(QStringLiteral("ProjectColorLabel")));
    d->color->setValue(RGBColor::fromHex(project ? quint32(project->intValue(QStringLiteral("color")))
                                                 : kFirstPaletteColor));
    add(d->color);

    if (!project) {
        add(separator(QStringLiteral("ProjectCopyTasksSectionLabel")));
        d->copyTasks->setLabel(localized(QStringLiteral("ProjectCopyTasks")));
        d->copyTasks->addItem(FormItem(localized(QStringLiteral("ProjectNoCopyTasks")), QString()));
        d->copyTasks->addSeparator();
        setProjectItems(*d->copyTasks, d->model, nullptr, false);
        d->copyTasks->setSelectedIndex(0);
        add(d->copyTasks);
    }

    add(separator(QStringLiteral("ProjectRatesAndBudgetSectionLabel")));
    d->hourlyRate->setLabel(
        localized(dayDisplay ? QStringLiteral("ProjectDailyRate") : QStringLiteral("ProjectHourlyRate")));
    d->hourlyRate->setCurrencyCode(currency);
    const double rate = project ? project->doubleValue(QStringLiteral("defaultHourlyRate"))
                                : d->defaults().defaultHourlyRate();
    d->hourlyRate->setValue(rate * d->rateFactor);
    add(d->hourlyRate);
    d->hourlyRateHint->setValue(localized(dayDisplay ? QStringLiteral("ProjectDailyRateHint")
                                                     : QStringLiteral("ProjectHourlyRateHint")));
    add(d->hourlyRateHint);

    d->plannedTime->setLabel(localized(QStringLiteral("ProjectPlannedHoursLabel")));
    d->plannedTime->setHideLock(true);
    d->plannedTime->setWorkingDayLength(d->workingDayLength);
    d->plannedTime->setValue(project ? project->plannedDuration() : 0);
    add(d->plannedTime);
    d->plannedBudget->setLabel(localized(QStringLiteral("ProjectPlannedBudgetLabel")));
    d->plannedBudget->setCurrencyCode(currency);
    d->plannedBudget->setValue(project ? project->plannedBudget() : 0);
    add(d->plannedBudget);

    auto info = viewFactory()->detailInfoButton();
    info->setInfoText(localized(QStringLiteral("DataRecurringBudgetInfo")));
    d->recurring->setDetailElement(info);
    add(d->recurring);
    add(d->recurringOffset);
    add(d->recurringHint);

    add(separator(QStringLiteral("ProjectStartAndDueDateLabel")));
    d->startAndDueDate->setLabel(localized(QStringLiteral("ProjectStartAndDueDateLabel")));
    d->startAndDueDate->setShowsClearButton(true);
    d->startAndDueDate->setFromValue(project ? project->dateValue(QStringLiteral("startDate"))
                                             : std::nullopt);
    d->startAndDueDate->setToValue(project ? project->dateValue(QStringLiteral("dueDate")) : std::nullopt);
    add(d->startAndDueDate);

    add(separator(QStringLiteral("ProjectRoundingSectionLabel")));
    d->roundingMinutes->setLabel(localized(QStringLiteral("ProjectRoundingOptionsLabel")));
    setRoundingMinutesItems(*d->roundingMinutes);
    const auto storedMinutes =
        project ? project->optionalValue<qint64>(QStringLiteral("roundingMinutes")) : std::nullopt;
    d->roundingMinutes->setSelectedIntValue(storedMinutes.value_or(d->defaults().defaultRoundingMinutes()));
    add(d->roundingMinutes);
    d->roundingMethod->setLabel(localized(QStringLiteral("ProjectRoundingMethodLabel")));
    setRoundingMethodItems(*d->roundingMethod);
    const auto storedMethod =
        project ? project->optionalValue<qint64>(QStringLiteral("roundingMethod")) : std::nullopt;
    d->roundingMethod->setSelectedIntValue(storedMethod.value_or(int(d->defaults().defaultRoundingMethod())));
    add(d->roundingMethod);

    add(separator(QStringLiteral("ProjectTrackingMode")));
    d->trackingMode->setLabel(localized(QStringLiteral("ProjectTrackingMode")));
    setTrackingModeItems(*d->trackingMode);
    const auto storedMode =
        project ? project->optionalValue<qint64>(QStringLiteral("trackingMode")) : std::nullopt;
    d->trackingMode->setSelectedIntValue(
        storedMode.value_or(d->defaults().defaultTrackingMode() == 1 ? 1 : 0));
    add(d->trackingMode);
    add(d->trackingHint);

    addTeamSection();

    d->doneButton->setTitle(localized(QStringLiteral("doneButtonTitle")));
    add(d->doneButton);
    setDefaultButton(d->doneButton);
}

void ProjectForm::addTeamSection() {
    Project* project = d->project;
    if (!d->isLoggedIn() && !isTeam(project)) {
        // Saving reads the box as off.
        d->shareProject->setValue(false);
        d->shareProject->setEnabled(false);
        d->shareProject->setHidden(true);
        return;
    }
    bool shared = isTeam(project);
    if (d->isAdmin() && !project) {
        ProjectCategory* category = preselectedCategory();
        shared = !category || isTeam(category);
    }
    add(viewFactory()->separator());
    d->shareProject->setLabel(localized(QStringLiteral("TeamTitle")));
    d->shareProject->setTitle(localized(QStringLiteral("ProjectShareLabel")));
    d->shareProject->setValue(shared);
    d->shareProject->setEnabled(d->isAdmin());
    add(d->shareProject);
    d->shareProjectHint->setValue(localized(d->isAdmin() ? QStringLiteral("ProjectShareHint")
                                                         : QStringLiteral("ProjectShareHintUser")));
    d->shareProjectHint->setHidden(!d->isLoggedIn());
    add(d->shareProjectHint);
}

void ProjectForm::installValueChangedHandlers() {
    QPointer<ProjectForm> self(this);
    auto handler = [self](void (ProjectForm::*action)()) {
        return [self, action](FormElement&) {
            if (self)
                (self.data()->*action)();
        };
    };
    d->name->setValueChanged([self](FormElement&) {
        if (self)
            self->d->doneButton->setEnabled(FormRequiredText::hasRequiredText(*self->d->name));
    });
    d->trackingMode->setValueChanged(handler(&ProjectForm::updateTrackingHint));
    d->category->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        self->d->newCategoryName->setHidden(self->d->category->selectedValue() != newCategoryIdentifier());
        self->updateColorFromCategory();
    });
    d->shareProject->setValueChanged(handler(&ProjectForm::updateColorFromCategory));
    d->recurring->setValueChanged(handler(&ProjectForm::updateRecurringElements));
    d->recurringOffset->setValueChanged(handler(&ProjectForm::updateRecurringElements));
    d->startAndDueDate->setValueChanged(handler(&ProjectForm::updateRecurringElements));

    for (FormElement* element :
         {static_cast<FormElement*>(d->name.get()), static_cast<FormElement*>(d->trackingMode.get()),
          static_cast<FormElement*>(d->shareProject.get()), static_cast<FormElement*>(d->recurring.get())})
        element->valueChanged()(*element);
}

void ProjectForm::updateTrackingHint() {
    d->trackingHint->setValue(localized(d->trackingMode->selectedIntValue() == 1
                                            ? QStringLiteral("ProjectTrackingModeClusterInfo")
                                            : QStringLiteral("ProjectTrackingModeSlotInfo")));
}

void ProjectForm::updateRecurringElements() {
    RecurringPeriod period;
    if (d->project)
        period = decodeRecurringPeriod(d->project->recurringPeriod()).value_or(RecurringPeriod());
    if (d->recurring->hasChanges() || d->recurringOffset->hasChanges()) {
        const qint64 kind = d->recurring->selectedIntValue().value_or(0);
        qint64 start = d->recurringOffset->selectedIntValue().value_or(0);
        // A week chosen without its first day starts where the user's calendar starts weeks.
        if (kind == 200 && !d->recurringOffset->hasChanges())
            start = Date::calendar().firstWeekday();
        period = decodeRecurringPeriod(kind + start).value_or(RecurringPeriod());
    }
    configureRecurringElements(*d->recurring, *d->recurringOffset, *d->recurringHint, period, true);
}

void ProjectForm::updateColorFromCategory() {
    if (d->project)
        return;
    if (ProjectCategory* category = d->chosenCategory())
        d->color->setValue(RGBColor::fromHex(quint32(category->intValue(QStringLiteral("color")))));
    else
        d->color->setValue(d->model.nextColor(false));
}

std::optional<QString> ProjectForm::validationError() const {
    if (const auto negative = TaskForms::negativeAmountError(
            {d->hourlyRate.get(), d->plannedBudget.get(), d->plannedTime.get()}))
        return negative;
    ProjectCategory* category = d->chosenCategory();
    const bool shared = d->shareProject->value();
    if (!d->project && isTeam(category) && !d->isAdmin())
        return localized(QStringLiteral("FormUserCantCreateProjectError"));
    if (category && isTeam(category) != shared)
        return localized(QStringLiteral("FormCategorySourceTypesDoNotMatchError"));
    return std::nullopt;
}

std::optional<QString> ProjectForm::blockingProblem() const {
    if (d->project) {
        Project* found = fetch<Project>(d->context(), d->projectID);
        if (!found || found->isDeleted())
            return localized(QStringLiteral("ProjectVanishedError"));
        if (!AccessRights::canEdit(found))
            return localized(QStringLiteral("FormNoEditRightsError"));
    }
    const QString categoryID = d->category->selectedValue().value_or(QString());
    if (!categoryID.isEmpty() && categoryID != newCategoryIdentifier()) {
        ProjectCategory* category = d->chosenCategory();
        if (!category || category->isDeleted())
            return localized(QStringLiteral("ProjectCategoryVanishedError"));
    }
    return std::nullopt;
}

void ProjectForm::showProblem(const QString& text) {
    addNotice(text, colorOf(NamedColors::named(QStringLiteral("formWarningColor"))));
}

void ProjectForm::done() {
    // A form shown read-only closes as it would on Cancel.
    if (!d->editableAtOpen) {
        performAction(Event::close);
        return;
    }
    removeNotices();
    if (const auto problem = blockingProblem()) {
        showProblem(*problem);
        return;
    }
    Project* project = d->project;
    const bool shared = d->shareProject->value();
    std::optional<bool> sharing;
    QString title;
    QString message;
    QString icon;
    if (d->isAdmin() && project && shared && !isTeam(project)) {
        sharing = true;
        title = QStringLiteral("WarningShareProjectTitle");
        message = QStringLiteral("WarningShareProjectInfo");
        icon = QStringLiteral("InfoIcon");
    } else if (d->isAdmin() && project && !shared && isTeam(project)) {
        sharing = false;
        title = QStringLiteral("WarningUnShareProjectTitle");
        message = QStringLiteral("WarningUnShareProjectInfo");
        icon = QStringLiteral("WarningIconUrgent");
    }
    if (!sharing) {
        save(std::nullopt);
        return;
    }
    if (const auto error = validationError()) {
        showProblem(*error);
        return;
    }
    auto* alert = new WarningAlert(this);
    d->question = alert;
    WarningAlert::Options options;
    options.cancelButtonTitle = localized(QStringLiteral("cancelButtonTitle"));
    QPointer<ProjectForm> self(this);
    // Cancel keeps the form and its edits, so that the user can change the box back.
    alert->show(localized(title), icon, localized(message), localized(QStringLiteral("okButtonTitle")),
                options, [self, alert, sharing](bool confirmed, int) {
                    alert->deleteLater();
                    if (!self)
                        return;
                    self->d->question = nullptr;
                    if (confirmed)
                        self->save(sharing);
                });
}

void ProjectForm::save(std::optional<bool> sharing) {
    removeNotices();
    if (const auto error = validationError()) {
        showProblem(*error);
        return;
    }
    if (const auto problem = blockingProblem()) {
        showProblem(*problem);
        return;
    }
    d->model.beginUndoGroup(title());
    const bool isNew = !d->project;
    if (isNew) {
        const SourceType source = d->shareProject->value() ? SourceType::team : SourceType::local;
        const QString copyID = d->copyTasks->selectedValue().value_or(QString());
        Project* original = copyID.isEmpty() ? nullptr : fetch<Project>(d->context(), copyID);
        if (original && !original->isDeleted()) {
            d->project = d->model.duplicateProject(original, source);
            d->project->setValue(QStringLiteral("sortIndex"), kCopiedProjectSortIndex);
        } else {
            d->project = d->model.createProject(source);
        }
        d->projectID = d->project->uniqueID();
        d->track({QStringLiteral("project"), QStringLiteral("new")});
    }
    Project* project = d->project;
    // An edited project keeps every value the user left alone exactly as stored.
    auto changed = [isNew](const FormElement& element) { return isNew || element.hasChanges(); };

    if (changed(*d->name))
        project->setValue(QStringLiteral("name"), FormRequiredText::requiredText(*d->name));
    if (changed(*d->color))
        project->setValue(QStringLiteral("color"), qint64(d->color->value().hexColor()));
    if (changed(*d->startAndDueDate)) {
        const auto to = d->startAndDueDate->toValue();
        const auto from = d->startAndDueDate->fromValue();
        project->setValue(QStringLiteral("dueDate"), to ? QVariant(*to) : QVariant());
        project->setValue(QStringLiteral("startDate"), from ? QVariant(*from) : QVariant());
    }
    double rate = project->doubleValue(QStringLiteral("defaultHourlyRate"));
    if (changed(*d->hourlyRate)) {
        rate = d->hourlyRate->value() / d->rateFactor;
        project->setValue(QStringLiteral("defaultHourlyRate"), rate);
    }
    if (changed(*d->plannedBudget))
        project->setValue(QStringLiteral("plannedBudget"), d->plannedBudget->value());
    if (changed(*d->plannedTime))
        project->setValue(QStringLiteral("plannedDuration"), d->plannedTime->value());
    if (isNew || d->recurring->hasChanges() || d->recurringOffset->hasChanges()) {
        const qint64 sum =
            d->recurring->selectedIntValue().value_or(0) + d->recurringOffset->selectedIntValue().value_or(0);
        project->setValue(QStringLiteral("recurringPeriod"),
                          encodeRecurringPeriod(decodeRecurringPeriod(sum).value_or(RecurringPeriod())));
    }
    const auto minutes = d->roundingMinutes->selectedIntValue();
    if (changed(*d->roundingMinutes))
        project->setValue(QStringLiteral("roundingMinutes"), minutes ? QVariant(*minutes) : QVariant());
    const auto method = d->roundingMethod->selectedIntValue();
    if (changed(*d->roundingMethod))
        project->setValue(QStringLiteral("roundingMethod"), method ? QVariant(*method) : QVariant());
    const bool cluster = d->trackingMode->selectedIntValue() == 1;
    if (changed(*d->trackingMode))
        project->setValue(QStringLiteral("trackingMode"), cluster ? 1 : 0);

    LocalPreferences& defaults = d->defaults();
    defaults.setDefaultHourlyRate(rate);
    defaults.setDefaultTrackingMode(cluster ? 1 : 0);
    defaults.setDefaultRoundingMinutes(int(minutes.value_or(1)));
    // No choice reads as nearest, like a stored value out of range.
    defaults.setDefaultRoundingMethod(
        preferencesRoundingMethod(method.value_or(1)).value_or(PreferencesRoundingMethod::nearest));

    if (changed(*d->category) || d->newCategoryName->hasChanges()) {
        ProjectCategory* category = nullptr;
        const QString newName = FormRequiredText::requiredText(*d->newCategoryName);
        if (d->category->selectedValue() == newCategoryIdentifier() && !newName.isEmpty()) {
            const bool team = sharing.value_or(isTeam(project));
            category = d->model.createCategory(newName, team ? SourceType::team : SourceType::local);
            category->setValue(QStringLiteral("color"), project->intValue(QStringLiteral("color")));
        } else {
            category = d->chosenCategory();
        }
        if (category)
            category->setOpen(true);
        project->setToOne(QStringLiteral("relatedCategory"), category);
    }
    d->model.endUndoGroup();

    if (!sharing) {
        performAction(Event::close, QVariant::fromValue<ManagedObject*>(project));
        return;
    }
    cancelButton()->setEnabled(false);
    d->doneButton->setShowProgress(true);
    d->track({QStringLiteral("project"), *sharing ? QStringLiteral("shared") : QStringLiteral("unshared")});
    QPointer<ProjectForm> self(this);
    auto finished = [self](bool moved) {
        return [self, moved] {
            if (self)
                self->moveFinished(moved);
        };
    };
    if (*sharing)
        d->sharing.shareWithTeam(project, finished(true), finished(false));
    else
        d->sharing.unshare(project, finished(true), finished(false));
}

void ProjectForm::moveFinished(bool moved) {
    d->doneButton->setShowProgress(false);
    if (!moved) {
        cancelButton()->setEnabled(true);
        showProblem(localized(QStringLiteral("ProjectShareFailedError")));
        return;
    }
    // The move replaced the project by a copy on the other side; the edits that led to it
    // cannot be undone any more.
    d->model.removeAllUndoActions();
    d->project = nullptr;
    performAction(Event::close);
}

FormElementTextInput& ProjectForm::nameElement() const {
    return *d->name;
}
FormElementDropDown& ProjectForm::categoryElement() const {
    return *d->category;
}
FormElementTextInput& ProjectForm::newCategoryNameElement() const {
    return *d->newCategoryName;
}
FormElementColorPicker& ProjectForm::colorElement() const {
    return *d->color;
}
FormElementMoneyInput& ProjectForm::hourlyRateElement() const {
    return *d->hourlyRate;
}
FormElementHintText& ProjectForm::hourlyRateHintElement() const {
    return *d->hourlyRateHint;
}
FormElementMoneyInput& ProjectForm::plannedBudgetElement() const {
    return *d->plannedBudget;
}
FormElementDurationInput& ProjectForm::plannedTimeElement() const {
    return *d->plannedTime;
}
FormElementFromToDatePicker& ProjectForm::startAndDueDateElement() const {
    return *d->startAndDueDate;
}
FormElementDropDown& ProjectForm::recurringElement() const {
    return *d->recurring;
}
FormElementDropDown& ProjectForm::recurringOffsetElement() const {
    return *d->recurringOffset;
}
FormElementHintText& ProjectForm::recurringHintElement() const {
    return *d->recurringHint;
}
FormElementDropDown& ProjectForm::roundingMinutesElement() const {
    return *d->roundingMinutes;
}
FormElementDropDown& ProjectForm::roundingMethodElement() const {
    return *d->roundingMethod;
}
FormElementDropDown& ProjectForm::trackingModeElement() const {
    return *d->trackingMode;
}
FormElementHintText& ProjectForm::trackingHintElement() const {
    return *d->trackingHint;
}
FormElementDropDown& ProjectForm::copyTasksElement() const {
    return *d->copyTasks;
}
FormElementCheckBox& ProjectForm::shareProjectElement() const {
    return *d->shareProject;
}
FormElementHintText& ProjectForm::shareProjectHintElement() const {
    return *d->shareProjectHint;
}
FormElementButton& ProjectForm::doneButton() const {
    return *d->doneButton;
}
