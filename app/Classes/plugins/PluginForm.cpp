#include "app/Classes/plugins/PluginForm.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/export/ImportExportFormFactory.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/plugins/JavaScriptFormElement.h"
#include "app/Classes/plugins/PluginCatalog.h"
#include "app/Classes/plugins/PluginScriptRunner.h"
#include "app/Classes/plugins/PluginSecrets.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/team/LockedKeychainStore.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDatePicker.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementNumberInput.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QPointer>

#include <cmath>

namespace {

using Kind = PluginFormDefinition::FormDefinitionType;

const QString dateFormat = QStringLiteral("yyyy-MM-dd");
const QString nullText = QStringLiteral("null");

// The plug-in's text for `text`; a text that is no key of the table stays as it is.
QString localize(const QHash<QString, QString>& strings, const std::optional<QString>& text) {
    const QString key = text.value_or(QString());
    return strings.value(key, key);
}

std::optional<QDateTime> readDate(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QDate date = QDate::fromString(*text, dateFormat);
    if (!date.isValid())
        return std::nullopt;
    return date.startOfDay();
}

QString dateText(const std::optional<QDateTime>& date) {
    return date.value_or(QDateTime::currentDateTime()).toLocalTime().date().toString(dateFormat);
}

// A plain decimal number with a point, whatever the user's locale; "nan" and "inf" are none.
std::optional<double> readNumber(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(*text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Whole numbers keep one decimal ("12.0"); others and huge magnitudes are the shortest text
// that reads back as the same number.
QString numberText(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e16)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

PluginFormDefinition madeUpDefinition(const QString& id) {
    PluginFormDefinition definition;
    definition.id = id;
    definition.type = Kind::separator;
    return definition;
}

RGBColor warningColor() {
    const QColor color = NamedColors::named(QStringLiteral("formWarningColor"));
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

// The entries of a value function's result: a list of objects whose fields are all texts.
std::optional<QList<FormItem>> valueItems(const std::optional<ScriptValue>& result) {
    if (!result || !result->isArray())
        return std::nullopt;
    QList<FormItem> items;
    for (const QVariant& entry : result->toVariant().toList()) {
        if (entry.metaType().id() != QMetaType::QVariantMap)
            return std::nullopt;
        const QVariantMap fields = entry.toMap();
        for (const QVariant& field : fields) {
            if (field.metaType().id() != QMetaType::QString)
                return std::nullopt;
        }
        items.append(FormItem(fields.value(QStringLiteral("name")).toString(),
                              fields.value(QStringLiteral("value")).toString()));
    }
    return items;
}

} // namespace

const QString PluginForm::inCompatiblePluginHintID = QStringLiteral("InCompatiblePluginHintElement");
const QString PluginForm::pluginUpdateAvailableHintID = QStringLiteral("PluginUpdateAvailableHintElement");
const QString PluginForm::inOfficialPluginHintSeparatorID = QStringLiteral("InOfficialPluginHintSeparator");
const QString PluginForm::inOfficialPluginHintID = QStringLiteral("InOfficialPluginHintElement");

PluginForm::PluginForm(const QString& pluginID, PluginFormServices services)
    : PluginForm(pluginID, std::move(services), DeferBuild{}) {
    buildFormElements();
}

PluginForm::PluginForm(const QString& pluginID, PluginFormServices services, DeferBuild)
    : Form(std::nullopt, services.form.viewFactory, 500, 0.6), m_pluginID(pluginID),
      m_keyChainHelper(std::make_unique<LockedKeychainStore>(pluginKeychainPrefix(pluginID))),
      m_services(std::move(services)), m_factory(std::make_unique<ImportExportFormFactory>(m_services.form)) {
    const QList<PluginDefinition> matches =
        PluginManager::filterPlugins(m_services.pluginManager.loadPlugins(), pluginID);
    if (!matches.isEmpty())
        m_plugin = matches.first();
    m_factory->setContainingForm(this);
}

PluginForm::~PluginForm() = default;

QString PluginForm::storageKey(const PluginFormDefinition& definition) const {
    return m_pluginID + QLatin1Char('.') + definition.id;
}

std::shared_ptr<FormElement> PluginForm::pluginFormElement(const QString& id) const {
    for (auto it = m_pluginFormElements.constBegin(); it != m_pluginFormElements.constEnd(); ++it) {
        if (it.key().id == id)
            return it.value();
    }
    return nullptr;
}

void PluginForm::buildFormElements() {
    if (!m_plugin)
        return;
    for (const std::shared_ptr<FormElement>& element : std::as_const(m_pluginFormElements))
        remove(element);
    for (const std::shared_ptr<FormElement>& element : std::as_const(m_builtElements))
        remove(element);
    m_pluginFormElements.clear();
    m_builtElements.clear();
    m_taskSelectionHintUpdateHandler = {};

    const QList<PluginFormDefinition> definitions = m_plugin->resolvedFormElements();
    const QHash<QString, QString> strings = m_plugin->localizedStrings(PluginDefinition::pluginLanguage());
    inCompatiblePluginHintElement()->setHidden(true);
    pluginUpdateAvailableHintElement()->setHidden(true);
    UserDefaults defaults = m_services.form.model.localPreferences().defaults();
    for (const PluginFormDefinition& definition : definitions) {
        if (!definition.persist.value_or(false))
            defaults.remove(storageKey(definition));
        if (definition.type == Kind::dropdown)
            makeDropDown(definition, strings);
        else
            enter(definition, makeElement(definition, strings));
    }
    inOfficialPluginHintSeparator()->setHidden(true);
    inOfficialPluginHintElement()->setHidden(true);

    if (m_services.apiClient) {
        QPointer<PluginForm> self(this);
        PluginCatalog::fetchPlugin(*m_services.apiClient, m_plugin->id,
                                   [self](bool ok, const std::optional<PluginDefinition>& entry) {
                                       if (self)
                                           self->applyCatalogueEntry(ok, entry);
                                   });
    }
    setNeedsRender(true);
}

std::shared_ptr<FormElement> PluginForm::makeElement(const PluginFormDefinition& definition,
                                                     const QHash<QString, QString>& strings) {
    const FormViewFactoryProtocoll& factory = *viewFactory();
    const UserDefaults& defaults = m_services.form.model.localPreferences().defaults();
    const QString key = storageKey(definition);
    const QString label = localize(strings, definition.name);
    const LocalPreferences& preferences = m_services.form.model.localPreferences();
    const RecordsFilterModel& filter = m_services.form.recordsFilter;
    const auto exportStart = [&] { return preferences.exportStartDate().value_or(filter.startDate()); };
    const auto exportEnd = [&] { return preferences.exportEndDate().value_or(filter.endDate()); };

    switch (definition.type) {
    case Kind::text:
    case Kind::securetext: {
        auto input = factory.textInput();
        input->setLabel(label);
        input->setPlaceholder(localize(strings, definition.placeholder));
        if (definition.type == Kind::securetext) {
            input->setType(TextInputType::secure);
            input->setValue(m_keyChainHelper->get(definition.id).value_or(QString()));
        } else {
            input->setValue(defaults.string(key).value_or(localize(strings, definition.value)));
        }
        return input;
    }
    case Kind::checkbox: {
        auto checkBox = factory.checkBox();
        checkBox->setTitle(label);
        const std::optional<QString> stored = defaults.string(key);
        checkBox->setValue(stored ? *stored == QLatin1String("true")
                                  : definition.value.value_or(QString()).toLower() == QLatin1String("true"));
        return checkBox;
    }
    case Kind::hint: {
        auto hint = factory.hintText();
        hint->setLabel(label);
        hint->setParseMarkdown(true);
        hint->setValue(localize(strings, definition.value));
        QPointer<PluginForm> self(this);
        hint->setLinkClicked([self](const QUrl& url) {
            if (self)
                self->openLink(url);
        });
        return hint;
    }
    case Kind::date: {
        auto picker = factory.datePicker();
        picker->setLabel(label);
        picker->setMode(DatePickerMode::date);
        picker->setShowsClearButton(false);
        const QString id = definition.id.toLower();
        const QDateTime fallback = id.contains(QLatin1String("start")) ? exportStart()
                                   : id.contains(QLatin1String("end")) ? exportEnd()
                                                                       : QDateTime::currentDateTime();
        picker->setValue(
            readDate(defaults.string(key)).value_or(readDate(definition.value).value_or(fallback)));
        return picker;
    }
    case Kind::daterange: {
        auto picker = factory.fromToDatePicker();
        picker->setLabel(label);
        picker->setToText(QStringLiteral("-"));
        picker->setMode(DatePickerMode::date);
        picker->setShowsClearButton(false);
        const std::optional<QDateTime> value = readDate(definition.value);
        picker->setFromValue(
            readDate(defaults.string(key + QLatin1String("_start"))).value_or(value.value_or(exportStart())));
        picker->setToValue(
            readDate(defaults.string(key + QLatin1String("_end"))).value_or(value.value_or(exportEnd())));
        return picker;
    }
    case Kind::teammembers:
        return m_factory->teamMemberElement();
    case Kind::tasks: {
        auto button = factory.button();
        button->setLabel(localized(QStringLiteral("ExportTasksFilter")));
        button->setAlignment(Qt::AlignLeft);
        QPointer<ImportExportFormFactory> tasksFactory(m_factory.get());
        button->setButtonClickedHandler([tasksFactory](FormElementButton&) {
            if (tasksFactory)
                tasksFactory->presentTaskSelection();
        });
        const std::weak_ptr<FormElementButton> weakButton = button;
        m_taskSelectionHintUpdateHandler = [tasksFactory, weakButton] {
            const auto element = weakButton.lock();
            if (tasksFactory && element)
                tasksFactory->updateTaskSelectionHint(*element);
        };
        m_taskSelectionHintUpdateHandler();
        return button;
    }
    case Kind::separator: {
        auto separator = factory.separator();
        separator->setLabel(definition.name);
        return separator;
    }
    case Kind::number: {
        auto input = factory.numberInput();
        input->setLabel(label);
        const WorldFormatter* formatter = ModelEnvironment::formatter();
        if (formatter && formatter->number)
            input->setFormatter(*formatter->number);
        input->setValue(readNumber(defaults.string(key)).value_or(readNumber(definition.value).value_or(0)));
        return input;
    }
    case Kind::button: {
        auto button = factory.button();
        button->setTitle(label);
        button->setAlignment(Qt::AlignLeft);
        return button;
    }
    case Kind::dropdown:
        break;
    }
    return nullptr;
}

void PluginForm::makeDropDown(const PluginFormDefinition& definition,
                              const QHash<QString, QString>& strings) {
    auto dropDown = viewFactory()->dropDown();
    dropDown->setLabel(localize(strings, definition.name));
    const QString key = storageKey(definition);
    if (definition.values) {
        for (const QHash<QString, QString>& entries : *definition.values) {
            for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
                if (it.key().isEmpty())
                    dropDown->addSeparator();
                else
                    dropDown->addItem(FormItem(localize(strings, it.value()), it.key()));
            }
        }
        if (!definition.values->isEmpty())
            dropDown->setSelectedValue(m_services.form.model.localPreferences().defaults().string(key));
        if (!dropDown->selectedIndex())
            dropDown->setSelectedIndex(0);
    }
    enter(definition, dropDown);
    if (!definition.valueFunction)
        return;

    auto reload = viewFactory()->button();
    reload->setTitle(localized(QStringLiteral("PluginExportFormReloadValueFunction")).arg(dropDown->label()));
    reload->setAlignment(Qt::AlignLeft);
    reload->setHidden(!definition.valueFunctionReloadable.value_or(false));
    insertAfter(reload, *dropDown);
    m_pluginFormElements.insert(madeUpDefinition(definition.id + QLatin1String(".reload")), reload);
    QPointer<PluginForm> self(this);
    const std::weak_ptr<FormElementDropDown> weakDropDown = dropDown;
    const QString valueFunction = *definition.valueFunction;
    reload->setButtonClickedHandler([self, weakDropDown, definition, valueFunction, key](FormElementButton&) {
        if (self)
            self->reloadValues(weakDropDown.lock(), definition, valueFunction, key);
    });
    reloadValues(dropDown, definition, valueFunction, key);
}

void PluginForm::enter(const PluginFormDefinition& definition, std::shared_ptr<FormElement> element) {
    add(element);
    m_pluginFormElements.insert(definition, element);
    m_builtElements.append(element);
    installChangeHandler(definition, *element);
}

void PluginForm::installChangeHandler(const PluginFormDefinition& definition, FormElement& element) {
    QPointer<PluginForm> self(this);
    const QString key = storageKey(definition);
    const bool persist = definition.persist.value_or(false);
    // Stores when the definition asks for it, re-renders when asked, then runs the action.
    const auto changed = [self, definition](bool render) {
        if (!self)
            return;
        if (render)
            self->scheduleRender();
        self->runPluginFunction(definition);
    };
    const auto store = [self, key, persist](const std::optional<QString>& value) {
        if (!self || !persist)
            return;
        UserDefaults defaults = self->m_services.form.model.localPreferences().defaults();
        if (value)
            defaults.set(key, *value);
        else
            defaults.remove(key);
    };
    const auto renderOnEnter = [self](FormElementTextInput&) {
        if (self)
            self->scheduleRender();
    };

    switch (definition.type) {
    case Kind::text: {
        auto& input = dynamic_cast<FormElementTextInput&>(element);
        input.setValueChanged([store, changed](FormElement& changedElement) {
            store(dynamic_cast<FormElementTextInput&>(changedElement).value());
            changed(false);
        });
        input.setEnterPressed(renderOnEnter);
        break;
    }
    case Kind::securetext: {
        auto& input = dynamic_cast<FormElementTextInput&>(element);
        const QString id = definition.id;
        input.setValueChanged([self, id, persist, changed](FormElement& changedElement) {
            if (self && persist)
                self->m_keyChainHelper->set(dynamic_cast<FormElementTextInput&>(changedElement).value(), id);
            changed(false);
        });
        input.setEnterPressed(renderOnEnter);
        break;
    }
    case Kind::dropdown:
        element.setValueChanged([store, changed](FormElement& changedElement) {
            store(dynamic_cast<FormElementDropDown&>(changedElement).selectedValue());
            changed(true);
        });
        break;
    case Kind::checkbox:
        element.setValueChanged([store, changed](FormElement& changedElement) {
            const bool on = dynamic_cast<FormElementCheckBox&>(changedElement).value();
            store(on ? QStringLiteral("true") : QStringLiteral("false"));
            changed(true);
        });
        break;
    case Kind::date: {
        const QString id = definition.id.toLower();
        element.setValueChanged([self, store, changed, id](FormElement& changedElement) {
            const std::optional<QDateTime> value =
                dynamic_cast<FormElementDatePicker&>(changedElement).value();
            store(dateText(value));
            if (self && id.contains(QLatin1String("start")))
                self->m_services.form.model.localPreferences().setExportStartDate(value);
            else if (self && id.contains(QLatin1String("end")))
                self->m_services.form.model.localPreferences().setExportEndDate(value);
            changed(true);
        });
        break;
    }
    case Kind::daterange:
        element.setValueChanged([self, key, persist, changed](FormElement& changedElement) {
            if (!self)
                return;
            const auto& picker = dynamic_cast<FormElementFromToDatePicker&>(changedElement);
            LocalPreferences& preferences = self->m_services.form.model.localPreferences();
            if (persist) {
                UserDefaults defaults = preferences.defaults();
                defaults.set(key + QLatin1String("_start"), dateText(picker.fromValue()));
                defaults.set(key + QLatin1String("_end"), dateText(picker.toValue()));
            }
            preferences.setExportStartDate(picker.fromValue());
            preferences.setExportEndDate(picker.toValue());
            changed(true);
        });
        break;
    case Kind::teammembers:
        element.setValueChanged([changed](FormElement&) { changed(true); });
        break;
    case Kind::number:
        element.setValueChanged([store, changed](FormElement& changedElement) {
            store(numberText(dynamic_cast<FormElementNumberInput&>(changedElement).value()));
            changed(true);
        });
        break;
    case Kind::tasks:
        element.setValueChanged([changed](FormElement&) { changed(false); });
        break;
    case Kind::button:
        dynamic_cast<FormElementButton&>(element).setButtonClickedHandler(
            [changed](FormElementButton&) { changed(false); });
        break;
    case Kind::hint:
    case Kind::separator:
        break;
    }
}

void PluginForm::viewWillAppear() {
    if (m_taskSelectionHintUpdateHandler)
        m_taskSelectionHintUpdateHandler();
}

QVariant PluginForm::valueOf(const PluginFormDefinition& definition, const FormElement& element) const {
    const auto orNull = [](const std::optional<QString>& text) { return QVariant(text.value_or(nullText)); };
    switch (definition.type) {
    case Kind::text:
    case Kind::securetext:
        return dynamic_cast<const FormElementTextInput&>(element).value();
    case Kind::dropdown:
    case Kind::teammembers:
        return orNull(dynamic_cast<const FormElementDropDown&>(element).selectedValue());
    case Kind::checkbox:
        return dynamic_cast<const FormElementCheckBox&>(element).value();
    case Kind::date: {
        const std::optional<QDateTime> date = dynamic_cast<const FormElementDatePicker&>(element).value();
        return date ? QVariant(*date) : QVariant(nullText);
    }
    case Kind::daterange: {
        const auto& picker = dynamic_cast<const FormElementFromToDatePicker&>(element);
        const auto dateOrNull = [](const std::optional<QDateTime>& date) {
            return date ? QVariant(*date) : QVariant::fromValue(nullptr);
        };
        return QVariantList{dateOrNull(picker.fromValue()), dateOrNull(picker.toValue())};
    }
    case Kind::tasks:
        return m_services.form.recordsFilter.selectedTaskIDs().value_or(QStringList());
    case Kind::number:
        return dynamic_cast<const FormElementNumberInput&>(element).value();
    case Kind::hint:
    case Kind::separator:
    case Kind::button:
        break;
    }
    return nullText;
}

PluginForm::Parameters PluginForm::formParameters() const {
    // Released from whichever thread ends the run; the objects go on their own thread. A run
    // still queued when the application ends is released while Qt discards its queued events
    // under a lock that deleting (or posting) would take again: the ending process keeps them.
    std::shared_ptr<QObject> owner(new QObject, [](QObject* object) {
        if (!QCoreApplication::closingDown())
            object->deleteLater();
    });
    QVariantMap values;
    QVariantMap elements;
    for (auto it = m_pluginFormElements.constBegin(); it != m_pluginFormElements.constEnd(); ++it) {
        values.insert(it.key().id, valueOf(it.key(), *it.value()));
        auto* element = new JavaScriptFormElement(it.value());
        element->setParent(owner.get());
        elements.insert(it.key().id, QVariant::fromValue(static_cast<QObject*>(element)));
    }
    return {{{QStringLiteral("formValue"), values}, {QStringLiteral("formElement"), elements}}, owner};
}

void PluginForm::runPluginFunction(const PluginFormDefinition& definition) {
    if (!m_plugin || !definition.actionFunction || definition.actionFunction->isEmpty() ||
        !m_services.scripts)
        return;
    const Parameters parameters = formParameters();
    QPointer<PluginForm> self(this);
    m_services.scripts->run(m_plugin->id, *definition.actionFunction, parameters.values,
                            [self, owner = parameters.owner](const std::optional<ScriptValue>&) {
                                if (self)
                                    self->scheduleRender();
                            });
}

void PluginForm::reloadValues(const std::shared_ptr<FormElementDropDown>& dropDown,
                              const PluginFormDefinition& definition, const QString& valueFunction,
                              const QString& storageKey) {
    if (!dropDown || !m_plugin || !m_services.scripts)
        return;
    dropDown->removeAllItems();
    dropDown->addItem(FormItem(localized(QStringLiteral("EmptyCellLoading")), QString(), false));
    dropDown->setSelectedIndex(0);
    const Parameters parameters = formParameters();
    QPointer<PluginForm> self(this);
    // The drop-down is held, so that a result after a rebuild still reaches the one it was for.
    auto fill = [self, dropDown, definition, storageKey,
                 owner = parameters.owner](const std::optional<ScriptValue>& result) {
        const std::optional<QString> stored =
            self ? self->m_services.form.model.localPreferences().defaults().string(storageKey)
                 : std::nullopt;
        // Without entries nothing is stored, but the rest of the change handler happens.
        if (!fillValues(result, *dropDown, stored) && self) {
            self->scheduleRender();
            self->runPluginFunction(definition);
        }
    };
    m_services.scripts->run(m_plugin->id, valueFunction, parameters.values, std::move(fill));
}

bool PluginForm::fillValues(const std::optional<ScriptValue>& result, FormElementDropDown& dropDown,
                            const std::optional<QString>& stored) {
    dropDown.removeAllItems();
    const std::optional<QList<FormItem>> items = valueItems(result);
    if (items) {
        for (const FormItem& item : *items)
            dropDown.addItem(item);
    } else {
        dropDown.addItem(FormItem(localized(QStringLiteral("PluginExportFormReloadValueNoData")), QString()));
    }
    dropDown.setSelectedValue(stored);
    if (!dropDown.selectedIndex())
        dropDown.setSelectedIndex(0);
    // The no-data entry is no choice of the user's: the stored one must outlive a failed load.
    if (!items)
        return false;
    if (const FormElement::ValueChanged handler = dropDown.valueChanged())
        handler(dropDown);
    return true;
}

template <class T>
std::shared_ptr<T> PluginForm::statusElement(const QString& id, std::function<std::shared_ptr<T>()> make) {
    const PluginFormDefinition definition = madeUpDefinition(id);
    if (auto element = std::dynamic_pointer_cast<T>(m_pluginFormElements.value(definition)))
        return element;
    std::shared_ptr<T> element = make();
    element->setHidden(true);
    add(element);
    m_pluginFormElements.insert(definition, element);
    return element;
}

std::shared_ptr<FormElementHintText> PluginForm::inCompatiblePluginHintElement() {
    return statusElement<FormElementHintText>(inCompatiblePluginHintID, [this] {
        auto hint = viewFactory()->hintText();
        hint->setTextColor(warningColor());
        hint->setParseMarkdown(true);
        return hint;
    });
}

std::shared_ptr<FormElementHintText> PluginForm::pluginUpdateAvailableHintElement() {
    return statusElement<FormElementHintText>(pluginUpdateAvailableHintID, [this] {
        auto hint = viewFactory()->hintText();
        hint->setParseMarkdown(true);
        QPointer<PluginForm> self(this);
        hint->setLinkClicked([self](const QUrl& url) {
            if (self)
                self->openLink(url);
        });
        return hint;
    });
}

std::shared_ptr<FormElementSeparator> PluginForm::inOfficialPluginHintSeparator() {
    return statusElement<FormElementSeparator>(inOfficialPluginHintSeparatorID,
                                               [this] { return viewFactory()->separator(); });
}

std::shared_ptr<FormElementHintText> PluginForm::inOfficialPluginHintElement() {
    return statusElement<FormElementHintText>(inOfficialPluginHintID, [this] {
        auto hint = viewFactory()->hintText();
        hint->setParseMarkdown(true);
        hint->setValue(localized(QStringLiteral("InOfficialPluginShareNotice")));
        QPointer<PluginForm> self(this);
        hint->setLinkClicked([self](const QUrl& url) {
            if (self)
                self->openLink(url);
        });
        return hint;
    });
}

void PluginForm::applyCatalogueEntry(bool ok, const std::optional<PluginDefinition>& entry) {
    if (!ok || !m_plugin)
        return;
    inOfficialPluginHintSeparator()->setHidden(entry.has_value());
    inOfficialPluginHintElement()->setHidden(entry.has_value());

    const std::shared_ptr<FormElementHintText> incompatible = inCompatiblePluginHintElement();
    incompatible->setValue(localized(QStringLiteral("InCompatiblePluginHintElement"))
                               .arg(m_plugin->veltMinVersion, m_services.applicationVersion));
    incompatible->setHidden(m_plugin->isCompatible(m_services.applicationVersion));

    if (entry && m_plugin->hasUpdate(*entry)) {
        const std::shared_ptr<FormElementHintText> update = pluginUpdateAvailableHintElement();
        update->setValue(localized(QStringLiteral("PluginUpdateAvailableHintElement")).arg(entry->version));
        QPointer<PluginForm> self(this);
        const PluginDefinition catalogueEntry = *entry;
        update->setLinkClicked([self, catalogueEntry](const QUrl&) {
            if (self)
                self->installUpdate(catalogueEntry);
        });
        update->setHidden(false);
    }
}

void PluginForm::installUpdate(const PluginDefinition& entry) {
    pluginUpdateAvailableHintElement()->setValue(localized(QStringLiteral("PluginUpdateInstallingHint")));
    QPointer<PluginForm> self(this);
    const PluginManager::Confirmation confirm =
        m_services.confirmInstall ? m_services.confirmInstall : [](const QString&) { return false; };
    m_services.pluginManager.install(entry, confirm,
                                     [self](const std::optional<PluginPackage::Error>& error) {
                                         if (!self)
                                             return;
                                         self->reloadInstalledPlugin();
                                         if (error)
                                             self->addNotice(*error, warningColor());
                                     });
}

void PluginForm::reloadInstalledPlugin() {
    const QList<PluginDefinition> matches =
        PluginManager::filterPlugins(m_services.pluginManager.loadPlugins(), m_pluginID);
    m_plugin = matches.isEmpty() ? std::nullopt : std::optional(matches.first());
    buildFormElements();
}

void PluginForm::scheduleRender() {
    QPointer<PluginForm> self(this);
    m_delayedAction.run([self] {
        if (self)
            self->setNeedsRender(true);
    });
}

void PluginForm::openLink(const QUrl& url) {
    performAction(Form::Event::showLink, url);
}
