#include "app/Classes/preferences/PreferencesGeneralForm.h"

#include "app/Classes/controls/Theme.h"
#include "app/Classes/forms/CalendarNames.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/preferences/PreferencesTexts.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/LocaleHelpers.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

#include <unicode/locid.h>
#include <unicode/ucurr.h>
#include <unicode/uenum.h>

#include <algorithm>

namespace {

// A working day is at least an hour long.
constexpr double kMinimumWorkingDaySeconds = 3600;
// The time formats that count in working days.
bool usesWorkingDays(std::optional<qint64> timeFormat) {
    return timeFormat == 2 || timeFormat == 3;
}

FormItem keyItem(const char* key, qint64 value, bool enabled = true) {
    return FormItem::withIntValue(localized(QLatin1String(key)), value, enabled);
}

QString fromICU(const UChar* text, int32_t length) {
    return QString(reinterpret_cast<const QChar*>(text), length);
}

// The locale's common ISO currencies as "name symbol", sorted by character code.
QList<FormItem> currencyItems() {
    QList<FormItem> items;
    UErrorCode status = U_ZERO_ERROR;
    UEnumeration* codes = ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status);
    if (U_FAILURE(status))
        return items;
    const QByteArray locale = LocaleHelpers::icuLocaleName();
    int32_t codeLength = 0;
    while (const char* code = uenum_next(codes, &codeLength, &status)) {
        if (U_FAILURE(status))
            break;
        const QString iso = QString::fromLatin1(code, codeLength);
        const std::u16string isoCode = iso.toStdU16String();
        UBool isChoiceFormat = false;
        int32_t nameLength = 0;
        UErrorCode nameStatus = U_ZERO_ERROR;
        const UChar* name = ucurr_getName(isoCode.c_str(), locale.constData(), UCURR_LONG_NAME,
                                          &isChoiceFormat, &nameLength, &nameStatus);
        int32_t symbolLength = 0;
        UErrorCode symbolStatus = U_ZERO_ERROR;
        const UChar* symbol = ucurr_getName(isoCode.c_str(), locale.constData(), UCURR_SYMBOL_NAME,
                                            &isChoiceFormat, &symbolLength, &symbolStatus);
        // ICU answers the code itself when it knows no name.
        if (U_FAILURE(nameStatus) || U_FAILURE(symbolStatus) || nameStatus == U_USING_DEFAULT_WARNING ||
            !name || !symbol || nameLength == 0 || symbolLength == 0)
            continue;
        items.append(FormItem(fromICU(name, nameLength) + u' ' + fromICU(symbol, symbolLength), iso));
    }
    uenum_close(codes);
    std::sort(items.begin(), items.end(),
              [](const FormItem& a, const FormItem& b) { return a.name() < b.name(); });
    return items;
}

} // namespace

struct PreferencesGeneralForm::Private {
    DataModel& model;
    std::shared_ptr<FormElementDropDown> appearanceElement;
    std::shared_ptr<FormElementCheckBox> multiTimerElement;
    std::shared_ptr<FormElementCheckBox> launchAtLoginElement;
    std::shared_ptr<FormElementDropDown> minRecordElement;
    std::shared_ptr<FormElementCheckBox> showRunningTimeElement;
    std::shared_ptr<FormElementCheckBox> showDailyTotalElement;
    std::shared_ptr<FormElementCheckBox> showActiveTaskElement;
    std::shared_ptr<FormElementCheckBox> showDayProgressElement;
    std::shared_ptr<FormElementDropDown> dockBehaviourElement;
    std::shared_ptr<FormElementDropDown> timeFormatElement;
    std::shared_ptr<FormElementDropDown> weekStartElement;
    std::shared_ptr<FormElementDurationInput> workingDayLengthElement;
    std::shared_ptr<FormElementDropDown> currencyElement;
    std::function<void()> autostartChanged;

    LocalPreferences& local() const { return model.localPreferences(); }
    // Fetched anew on each use: the singleton of the view context; none before the store loaded.
    Preferences* synced() const {
        ObjectContext* context = model.coreDataCoordinator().viewContext();
        return context ? Preferences::fetch(*context) : nullptr;
    }
    void announce() const { model.performAction(DataModel::Event::preferencesChanged); }
};

PreferencesGeneralForm::PreferencesGeneralForm(DataModel& model, std::function<void()> autostartChanged,
                                               std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 720, 0.5),
      d(new Private{model, viewFactory->dropDown(), viewFactory->checkBox(), viewFactory->checkBox(),
                    viewFactory->dropDown(), viewFactory->checkBox(), viewFactory->checkBox(),
                    viewFactory->checkBox(), viewFactory->checkBox(), viewFactory->dropDown(),
                    viewFactory->dropDown(), viewFactory->dropDown(), viewFactory->durationInput(),
                    viewFactory->dropDown(), std::move(autostartChanged)}) {
    buildElements();
    installHandlers();
}

PreferencesGeneralForm::~PreferencesGeneralForm() = default;

const QList<int>& PreferencesGeneralForm::minRecordChoices() {
    static const QList<int> choices{0, 60, 120, 300, 600, 900};
    return choices;
}

void PreferencesGeneralForm::buildElements() {
    const LocalPreferences& local = d->local();
    Preferences* synced = d->synced();
    auto syncedInteger = [synced](const char* key) -> std::optional<qint64> {
        const QVariant value = synced ? synced->value(QLatin1String(key)) : QVariant();
        return value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
    };
    const std::shared_ptr<const FormViewFactoryProtocoll>& factory = viewFactory();
    auto separator = [&](const char* labelKey, bool transparent) {
        auto element = factory->separator();
        if (labelKey)
            element->setLabel(localized(QLatin1String(labelKey)));
        element->setTransparent(transparent);
        add(element);
    };

    d->appearanceElement->setLabel(localized(QStringLiteral("PreferencesAppearance")));
    d->appearanceElement->addItem(keyItem("PreferencesAppearanceAutomatic", 2));
    d->appearanceElement->addItem(keyItem("PreferencesAppearanceDark", 0));
    d->appearanceElement->addItem(keyItem("PreferencesAppearanceLight", 1));
    d->appearanceElement->setSelectedIntValue(local.currentAppearance());
    add(d->appearanceElement);

    d->dockBehaviourElement->setLabel(localized(QStringLiteral("PreferencesShowVeltIn")));
    d->dockBehaviourElement->addItem(keyItem("PreferencesDockAndMenubar", 0));
    d->dockBehaviourElement->addItem(keyItem("PreferencesDockOnly", 1));
    d->dockBehaviourElement->addItem(keyItem("PreferencesDockdMenubarOnly", 2));
    d->dockBehaviourElement->setSelectedIntValue(local.showDockAndOrMenuBar());
    add(d->dockBehaviourElement);

    separator("PreferencesBehavior", false);
    d->multiTimerElement->setLabel(localized(QStringLiteral("PreferencesBehavior")));
    d->multiTimerElement->setTitle(localized(QStringLiteral("PreferencesAllowMultipleTimersCheckBox")));
    d->multiTimerElement->setValue(synced && synced->value(QStringLiteral("allowMultipleTimers")).toBool());
    add(d->multiTimerElement);
    d->launchAtLoginElement->setTitle(localized(QStringLiteral("PreferencesLaunchAtLoginCheckBox")));
    d->launchAtLoginElement->setValue(local.systemAutoStart());
    add(d->launchAtLoginElement);
    separator(nullptr, true);

    d->minRecordElement->setLabel(localized(QStringLiteral("PreferencesMinRecordDuration")));
    for (const int seconds : minRecordChoices()) {
        const QString name =
            seconds == 0 ? localized(QStringLiteral("PreferencesMinRecordDisabled"))
                         : localized(QStringLiteral("PreferencesMinRecordMinutes")).arg(minutesText(seconds));
        d->minRecordElement->addItem(FormItem::withIntValue(name, seconds));
    }
    d->minRecordElement->setSelectedIntValue(syncedInteger("minRecordSeconds"));
    add(d->minRecordElement);

    separator("PreferencesTitlebar", true);
    d->showRunningTimeElement->setLabel(localized(QStringLiteral("PreferencesMenubar")));
    d->showRunningTimeElement->setTitle(localized(QStringLiteral("PreferencesShowRunningTime")));
    d->showRunningTimeElement->setValue(local.menuBarShowRunningTimer());
    add(d->showRunningTimeElement);
    d->showDailyTotalElement->setTitle(localized(QStringLiteral("PreferencesShowDailyTotal")));
    d->showDailyTotalElement->setValue(local.menuBarShowDailyTotal());
    add(d->showDailyTotalElement);
    d->showActiveTaskElement->setTitle(localized(QStringLiteral("PreferencesShowActiveTask")));
    d->showActiveTaskElement->setValue(local.menuBarShowActiveTask());
    add(d->showActiveTaskElement);
    d->showDayProgressElement->setTitle(localized(QStringLiteral("PreferencesShowDayProgress")));
    d->showDayProgressElement->setValue(local.menuBarShowDayProgress());
    add(d->showDayProgressElement);

    separator("PreferencesFormatting", false);
    d->weekStartElement->setLabel(localized(QStringLiteral("PreferencesFormatWeekStart")));
    d->weekStartElement->addItem(keyItem("PreferencesFormatWeekStartAuto", 0));
    d->weekStartElement->addSeparator();
    const QStringList weekdays = standaloneWeekdayNames();
    for (qsizetype day = 0; day < weekdays.size(); ++day)
        d->weekStartElement->addItem(FormItem::withIntValue(weekdays.at(day), day + 1));
    d->weekStartElement->setSelectedIntValue(local.firstWeekDayOverride());
    add(d->weekStartElement);

    d->timeFormatElement->setLabel(localized(QStringLiteral("PreferencesTimeFormat")));
    d->timeFormatElement->addItem(keyItem("PreferencesFormatTimestamps", 99, false));
    d->timeFormatElement->addItem(keyItem("PreferencesFormatHourMinute", 0));
    d->timeFormatElement->addItem(keyItem("PreferencesFormatHourPercentage", 1));
    d->timeFormatElement->addItem(keyItem("PreferencesFormatWorkingDays", 999, false));
    d->timeFormatElement->addItem(keyItem("PreferencesFormatWorkingDayHourMinute", 2));
    d->timeFormatElement->addItem(keyItem("PreferencesFormatWorkingDayPercentage", 3));
    d->timeFormatElement->setSelectedIntValue(syncedInteger("timeFormat").value_or(0));
    add(d->timeFormatElement);

    d->workingDayLengthElement->setLabel(localized(QStringLiteral("PreferencesWorkingDayLength")));
    d->workingDayLengthElement->setHideLock(true);
    d->workingDayLengthElement->setLocked(false);
    d->workingDayLengthElement->setValue(
        synced ? synced->value(QStringLiteral("workingDayLengthSeconds")).toDouble() : 0);
    add(d->workingDayLengthElement);
    updateWorkingDayVisibility();

    d->currencyElement->setLabel(localized(QStringLiteral("PreferencesCurrency")));
    d->currencyElement->addItem(
        FormItem(localized(QStringLiteral("PreferencesNoCurrencySymbol")), QString()));
    d->currencyElement->addSeparator();
    for (const FormItem& item : currencyItems())
        d->currencyElement->addItem(item);
    d->currencyElement->setSelectedValue(synced ? synced->value(QStringLiteral("currencyCode")).toString()
                                                : QString());
    add(d->currencyElement);
}

void PreferencesGeneralForm::updateWorkingDayVisibility() {
    Preferences* synced = d->synced();
    const QVariant format = synced ? synced->value(QStringLiteral("timeFormat")) : QVariant();
    d->workingDayLengthElement->setHidden(
        !usesWorkingDays(format.isValid() ? std::optional<qint64>(format.toLongLong()) : std::nullopt));
}

void PreferencesGeneralForm::installHandlers() {
    QPointer<PreferencesGeneralForm> self(this);
    auto handler = [self](std::function<void(Private&)> step) {
        return [self, step](FormElement&) {
            if (self)
                step(*self->d);
        };
    };
    auto setSynced = [](Private& p, const char* key, const QVariant& value) {
        if (Preferences* synced = p.synced())
            synced->setValue(QLatin1String(key), value);
    };

    d->appearanceElement->setValueChanged(handler([](Private& p) {
        const qint64 value = p.appearanceElement->selectedIntValue().value_or(0);
        if (value < 0 || value > 2)
            return;
        p.local().setCurrentAppearance(int(value));
        Theme::shared().apply(int(value));
    }));
    d->dockBehaviourElement->setValueChanged(handler([](Private& p) {
        const qint64 value = p.dockBehaviourElement->selectedIntValue().value_or(0);
        if (value < 0 || value > 2)
            return;
        p.local().setShowDockAndOrMenuBar(int(value));
        p.announce();
    }));
    d->multiTimerElement->setValueChanged(handler([setSynced](Private& p) {
        setSynced(p, "allowMultipleTimers", p.multiTimerElement->value());
        p.announce();
    }));
    d->launchAtLoginElement->setValueChanged(handler([](Private& p) {
        p.local().setSystemAutoStart(p.launchAtLoginElement->value());
        if (p.autostartChanged)
            p.autostartChanged();
        p.announce();
    }));
    const struct {
        std::shared_ptr<FormElementCheckBox> element;
        void (LocalPreferences::*write)(bool);
    } menuBarBoxes[] = {
        {d->showRunningTimeElement, &LocalPreferences::setMenuBarShowRunningTimer},
        {d->showDailyTotalElement, &LocalPreferences::setMenuBarShowDailyTotal},
        {d->showActiveTaskElement, &LocalPreferences::setMenuBarShowActiveTask},
        {d->showDayProgressElement, &LocalPreferences::setMenuBarShowDayProgress},
    };
    for (const auto& box : menuBarBoxes) {
        FormElementCheckBox* element = box.element.get();
        const auto write = box.write;
        box.element->setValueChanged(handler([element, write](Private& p) {
            (p.local().*write)(element->value());
            p.announce();
        }));
    }
    d->minRecordElement->setValueChanged(handler([setSynced](Private& p) {
        setSynced(p, "minRecordSeconds", double(p.minRecordElement->selectedIntValue().value_or(0)));
        p.announce();
    }));
    d->timeFormatElement->setValueChanged(handler([self, setSynced](Private& p) {
        const std::optional<qint64> value = p.timeFormatElement->selectedIntValue();
        setSynced(p, "timeFormat", value ? QVariant(*value) : QVariant());
        self->updateWorkingDayVisibility();
        p.announce();
    }));
    d->workingDayLengthElement->setValueChanged(handler([setSynced](Private& p) {
        setSynced(p, "workingDayLengthSeconds",
                  std::max(p.workingDayLengthElement->value(), kMinimumWorkingDaySeconds));
        p.announce();
    }));
    d->currencyElement->setValueChanged(handler([setSynced](Private& p) {
        const std::optional<QString> value = p.currencyElement->selectedValue();
        setSynced(p, "currencyCode", value ? QVariant(*value) : QVariant());
        p.announce();
    }));
    d->weekStartElement->setValueChanged(handler([](Private& p) {
        p.local().setFirstWeekDayOverride(int(p.weekStartElement->selectedIntValue().value_or(0)));
        p.announce();
    }));
}

FormElementDropDown& PreferencesGeneralForm::appearanceElement() const {
    return *d->appearanceElement;
}
FormElementCheckBox& PreferencesGeneralForm::multiTimerElement() const {
    return *d->multiTimerElement;
}
FormElementCheckBox& PreferencesGeneralForm::launchAtLoginElement() const {
    return *d->launchAtLoginElement;
}
FormElementDropDown& PreferencesGeneralForm::minRecordElement() const {
    return *d->minRecordElement;
}
FormElementCheckBox& PreferencesGeneralForm::showRunningTimeElement() const {
    return *d->showRunningTimeElement;
}
FormElementCheckBox& PreferencesGeneralForm::showDailyTotalElement() const {
    return *d->showDailyTotalElement;
}
FormElementCheckBox& PreferencesGeneralForm::showActiveTaskElement() const {
    return *d->showActiveTaskElement;
}
FormElementCheckBox& PreferencesGeneralForm::showDayProgressElement() const {
    return *d->showDayProgressElement;
}
FormElementDropDown& PreferencesGeneralForm::dockBehaviourElement() const {
    return *d->dockBehaviourElement;
}
FormElementDropDown& PreferencesGeneralForm::timeFormatElement() const {
    return *d->timeFormatElement;
}
FormElementDropDown& PreferencesGeneralForm::weekStartElement() const {
    return *d->weekStartElement;
}
FormElementDurationInput& PreferencesGeneralForm::workingDayLengthElement() const {
    return *d->workingDayLengthElement;
}
FormElementDropDown& PreferencesGeneralForm::currencyElement() const {
    return *d->currencyElement;
}
