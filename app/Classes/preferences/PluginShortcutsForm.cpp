#include "app/Classes/preferences/PluginShortcutsForm.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shortcuts/ShortcutsController.h"

#include "Plinth/Localization.h"
#include "Plinth/ShortcutRunner.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <array>

namespace {

RGBColor namedColor(const QString& name) {
    const QColor color = NamedColors::named(name);
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

} // namespace

// One program event: its drop-down, its texts and the per-device setting it writes.
struct PluginShortcutsForm::Event {
    std::shared_ptr<FormElementDropDown> element;
    QString label;
    QString hint;
    std::optional<QString> (LocalPreferences::*read)() const;
    void (LocalPreferences::*write)(const std::optional<QString>&);
};

struct PluginShortcutsForm::Private {
    ShortcutsController& controller;
    DataModel& model;
    std::shared_ptr<FormElementHintText> hintElement;
    // In the order of the pane.
    std::array<Event, 5> events;
    bool available = false;
    bool loadRequested = false;
    bool shortcutsLoaded = false;

    ShortcutRunner& runner() const { return controller.runner(); }
    LocalPreferences& local() const { return model.localPreferences(); }
};

PluginShortcutsForm::PluginShortcutsForm(ShortcutsController& shortcutsController, DataModel& model,
                                         std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 720, 0.6),
      d(new Private{shortcutsController,
                    model,
                    viewFactory->hintText(),
                    {{{viewFactory->dropDown(), localized(QStringLiteral("ShortcutStartTimer")),
                       localized(QStringLiteral("ShortcutStartTimerHint")),
                       &LocalPreferences::shortcutStartTimerID, &LocalPreferences::setShortcutStartTimerID},
                      {viewFactory->dropDown(), localized(QStringLiteral("ShortcutStopTimer")),
                       localized(QStringLiteral("ShortcutStopTimerHint")),
                       &LocalPreferences::shortcutStopTimerID, &LocalPreferences::setShortcutStopTimerID},
                      {viewFactory->dropDown(), localized(QStringLiteral("ShortcutWorkingHours")),
                       localized(QStringLiteral("ShortcutWorkingHoursHint")),
                       &LocalPreferences::shortcutDailyWorkingHoursReachedID,
                       &LocalPreferences::setShortcutDailyWorkingHoursReachedID},
                      {viewFactory->dropDown(), localized(QStringLiteral("ShortcutProjectArchived")),
                       localized(QStringLiteral("ShortcutProjectArchivedHint")),
                       &LocalPreferences::shortcutProjectArchivedChangedID,
                       &LocalPreferences::setShortcutProjectArchivedChangedID},
                      {viewFactory->dropDown(), localized(QStringLiteral("ShortcutTaskCompleted")),
                       localized(QStringLiteral("ShortcutTaskCompletedHint")),
                       &LocalPreferences::shortcutTaskCompletedChangedID,
                       &LocalPreferences::setShortcutTaskCompletedChangedID}}}}) {
    buildForm();
}

PluginShortcutsForm::~PluginShortcutsForm() = default;

void PluginShortcutsForm::buildForm() {
    d->available = d->runner().isAvailable();
    d->hintElement->setValue(d->available ? localized(QStringLiteral("ShortcutsAvailable"))
                                          : localized(QStringLiteral("ShortcutsNotAvailable")));
    d->hintElement->setParseMarkdown(true);
    QPointer<PluginShortcutsForm> self(this);
    // Every link of the hint leads to the actions folder, which the runner makes when missing.
    d->hintElement->setLinkClicked([self](const QUrl&) {
        if (self)
            self->d->runner().openShortcutsApp();
    });
    add(d->hintElement);
    if (!d->available)
        return;
    for (const Event& event : d->events) {
        event.element->setLabel(event.label);
        event.element->addItem(FormItem(localized(QStringLiteral("EmptyCellLoading")), QString()));
        event.element->setSelectedIndex(0);
        add(event.element);
        std::shared_ptr<FormElementHintText> hint = viewFactory()->hintText();
        hint->setParseMarkdown(true);
        hint->setValue(event.hint);
        add(hint);
    }
    bindElements();
}

void PluginShortcutsForm::bindElements() {
    QPointer<PluginShortcutsForm> self(this);
    for (const Event& event : d->events)
        event.element->setValueChanged([self, &event](FormElement&) {
            if (self)
                self->storeChoice(event);
        });
}

void PluginShortcutsForm::viewWillAppear() {
    if (!d->available || d->loadRequested)
        return;
    d->loadRequested = true;
    // The runner forgets its old listing and drops the actions queued but not yet started.
    d->runner().reset();
    QPointer<PluginShortcutsForm> self(this);
    d->runner().loadShortcuts([self](const QList<Shortcut>& shortcuts) {
        if (self)
            self->shortcutsDidLoad(shortcuts);
    });
}

void PluginShortcutsForm::shortcutsDidLoad(const QList<Shortcut>& shortcuts) {
    const bool none = shortcuts.isEmpty();
    d->hintElement->setTextColor(
        namedColor(none ? QStringLiteral("textStateWarning") : QStringLiteral("titleColor")));
    d->hintElement->setValue(none ? localized(QStringLiteral("ShortcutNoShortcuts"))
                                  : localized(QStringLiteral("ShortcutsAvailable")));
    for (const Event& event : d->events)
        fill(event, shortcuts);
    d->shortcutsLoaded = true;
    setNeedsRender(true);
}

void PluginShortcutsForm::fill(const Event& event, const QList<Shortcut>& shortcuts) {
    FormElementDropDown& dropDown = *event.element;
    dropDown.removeAllItems();
    dropDown.addItem(FormItem(localized(QStringLiteral("ShortcutDisabled")), QString()));
    dropDown.addSeparator();
    QSet<QString> folders;
    for (const Shortcut& shortcut : shortcuts) {
        const bool inFolder = !shortcut.folder.isEmpty();
        if (inFolder && !folders.contains(shortcut.folder)) {
            folders.insert(shortcut.folder);
            dropDown.addSeparator();
            dropDown.addItem(FormItem(shortcut.folder, shortcut.folder, false, 0));
        }
        dropDown.addItem(FormItem(shortcut.name, shortcut.id, true, inFolder ? 1 : 0));
    }
    dropDown.setSelectedValue((d->local().*event.read)().value_or(QString()));
    const std::optional<qsizetype> index = dropDown.selectedIndex();
    const std::optional<FormItem> chosen = index ? dropDown.item(*index) : std::nullopt;
    // A folder's heading is never a choice, even where a stored identifier names the folder.
    if (chosen && chosen->isEnabled())
        return;
    dropDown.setSelectedValue(QString());
    // An empty listing may be a folder that cannot be read for now: the choices stay stored.
    if (!shortcuts.isEmpty())
        storeChoice(event);
}

void PluginShortcutsForm::storeChoice(const Event& event) {
    (d->local().*event.write)(event.element->selectedValue());
    d->controller.startObserving();
}

bool PluginShortcutsForm::shortcutsLoaded() const {
    return d->shortcutsLoaded;
}
FormElementHintText& PluginShortcutsForm::hintElement() const {
    return *d->hintElement;
}
FormElementDropDown& PluginShortcutsForm::startTimerElement() const {
    return *d->events[0].element;
}
FormElementDropDown& PluginShortcutsForm::stopTimerElement() const {
    return *d->events[1].element;
}
FormElementDropDown& PluginShortcutsForm::dailyWorkingHoursElement() const {
    return *d->events[2].element;
}
FormElementDropDown& PluginShortcutsForm::projectArchivedElement() const {
    return *d->events[3].element;
}
FormElementDropDown& PluginShortcutsForm::taskCompletedElement() const {
    return *d->events[4].element;
}
