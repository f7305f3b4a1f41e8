#include "PluginFormFixture.h"

#include "app/Classes/plugins/JavaScriptFormElement.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/LockedKeychainStore.h"

#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDatePicker.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementNumberInput.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>

namespace {

using Reply = TestTeamServer::Reply;

QString day(const std::optional<QDateTime>& date) {
    return date ? date->date().toString(Qt::ISODate) : QStringLiteral("<none>");
}

// What an element shows, as text: the input's text, "on"/"off", the day, the number, or the
// drop-down's selected value and its number of items.
QString shown(const FormElement& element) {
    if (const auto* input = dynamic_cast<const FormElementTextInput*>(&element))
        return input->value();
    if (const auto* checkBox = dynamic_cast<const FormElementCheckBox*>(&element))
        return checkBox->value() ? QStringLiteral("on") : QStringLiteral("off");
    if (const auto* picker = dynamic_cast<const FormElementDatePicker*>(&element))
        return day(picker->value());
    if (const auto* range = dynamic_cast<const FormElementFromToDatePicker*>(&element))
        return day(range->fromValue()) + QLatin1Char('/') + day(range->toValue());
    if (const auto* number = dynamic_cast<const FormElementNumberInput*>(&element))
        return QString::number(number->value());
    if (const auto* dropDown = dynamic_cast<const FormElementDropDown*>(&element))
        return dropDown->selectedValue().value_or(QStringLiteral("<none>")) +
               QStringLiteral(" of %1").arg(dropDown->numberOfItems());
    return QStringLiteral("?");
}

struct StartCase {
    const char* sentence;
    const char* element; // the form file's entry, id "e"
    const char* stored;  // under "demo.e"; null for nothing
    QString expected;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.sentence;
}

} // namespace

class PluginFormStarts : public PluginFormFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(PluginFormStarts, anElementStartsOnItsStoredValueElseOnItsDefinition) {
    QJsonObject entry = QJsonDocument::fromJson(GetParam().element).object();
    entry.insert("id", "e");
    entry.insert("name", "Label");
    install(QJsonArray{entry}, "function noop() {}", {{"Greeting", "Hello"}, {"Label", "Shown label"}});
    model->localPreferences().setExportStartDate(QDate(2024, 2, 29).startOfDay());
    model->localPreferences().setExportEndDate(QDate(2024, 10, 27).startOfDay());
    if (GetParam().stored)
        defaults().set("demo.e", QString::fromUtf8(GetParam().stored));

    open();
    ASSERT_TRUE(form->pluginFormElement("e"));
    EXPECT_EQ(shown(*form->pluginFormElement("e")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PluginFormStarts,
    ::testing::Values(
        StartCase{"a kept text wins over the definition",
                  R"({"type":"text","value":"Greeting","persist":true})", "kept", "kept"},
        StartCase{"an entry that keeps nothing loses what was stored and shows its localised value",
                  R"({"type":"text","value":"Greeting"})", "kept", "Hello"},
        StartCase{"a check box defined TRUE in capitals starts on", R"({"type":"checkbox","value":"TRUE"})",
                  nullptr, "on"},
        StartCase{"a stored TRUE in capitals reads as off",
                  R"({"type":"checkbox","value":"true","persist":true})", "TRUE", "off"},
        StartCase{"a stored number reads with a point whatever the locale",
                  R"({"type":"number","value":"3","persist":true})", "12.5", "12.5"},
        StartCase{"a stored text that is no number falls back to the definition",
                  R"({"type":"number","value":"3","persist":true})", "nan", "3"},
        StartCase{"a number without anything is 0", R"({"type":"number"})", nullptr, "0"},
        StartCase{"a stored leap day is the date", R"({"type":"date","persist":true})", "2024-02-29",
                  "2024-02-29"},
        StartCase{"a definition's date on a clock change", R"({"type":"date","value":"2024-10-27"})", nullptr,
                  "2024-10-27"},
        StartCase{"a drop-down keeps its stored item",
                  R"({"type":"dropdown","persist":true,"values":[{"a":"A"},{"":""},{"b":"B"}]})", "b",
                  "b of 3"},
        StartCase{"a stored value no item has starts on the first item",
                  R"({"type":"dropdown","persist":true,"values":[{"a":"A"},{"b":"B"}]})", "gone", "a of 2"},
        StartCase{"a drop-down without items and value function has no selection", R"({"type":"dropdown"})",
                  nullptr, "<none> of 0"},
        StartCase{"a date range without stored ends spans the export period",
                  R"({"type":"daterange","persist":true})", nullptr, "2024-02-29/2024-10-27"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(PluginFormFixture, dateElementsWithoutValuesStartOnTheExportPeriodByTheirId) {
    install(QJsonArray{QJsonObject{{"id", "periodStart"}, {"type", "date"}, {"name", "From"}},
                       QJsonObject{{"id", "periodEnd"}, {"type", "date"}, {"name", "To"}},
                       QJsonObject{{"id", "dueDate"}, {"type", "date"}, {"name", "Due"}}});
    model->localPreferences().setExportStartDate(QDate(2024, 3, 31).startOfDay());
    open();
    EXPECT_EQ(shown(*form->pluginFormElement("periodStart")), "2024-03-31");
    // No stored end: the records filter's.
    EXPECT_EQ(shown(*form->pluginFormElement("periodEnd")), "2024-03-31");
    // Today in the test's own time zone.
    EXPECT_EQ(shown(*form->pluginFormElement("dueDate")), QDate::currentDate().toString(Qt::ISODate));
}

TEST_F(PluginFormFixture, changesAreStoredUnderThePluginsKeyAndDatesMoveTheExportPeriod) {
    install(QJsonArray{
        QJsonObject{{"id", "name"}, {"type", "text"}, {"name", "N"}, {"persist", true}},
        QJsonObject{{"id", "send"}, {"type", "checkbox"}, {"name", "S"}, {"persist", true}},
        QJsonObject{{"id", "rate"}, {"type", "number"}, {"name", "R"}, {"persist", true}},
        QJsonObject{{"id", "kind"},
                    {"type", "dropdown"},
                    {"name", "K"},
                    {"persist", true},
                    {"values", QJsonArray{QJsonObject{{"x", "X"}}, QJsonObject{{"y", "Y"}}}}},
        QJsonObject{{"id", "rangeStart"}, {"type", "date"}, {"name", "D"}, {"persist", true}},
        QJsonObject{{"id", "due"}, {"type", "date"}, {"name", "D"}, {"persist", true}},
        QJsonObject{{"id", "period"}, {"type", "daterange"}, {"name", "P"}},
    });
    open();
    const auto change = [](FormElement& element) { element.valueChanged()(element); };
    element<FormElementTextInput>("name")->setValue("Ada");
    change(*form->pluginFormElement("name"));
    element<FormElementCheckBox>("send")->setValue(true);
    change(*form->pluginFormElement("send"));
    element<FormElementNumberInput>("rate")->setValue(12);
    change(*form->pluginFormElement("rate"));
    element<FormElementDropDown>("kind")->setSelectedIndex(1);
    change(*form->pluginFormElement("kind"));
    element<FormElementDatePicker>("rangeStart")->setValue(QDate(2024, 2, 29).startOfDay());
    change(*form->pluginFormElement("rangeStart"));
    element<FormElementDatePicker>("due")->setValue(QDate(2025, 1, 15).startOfDay());
    change(*form->pluginFormElement("due"));

    const QStringList keys = {"demo.name", "demo.send",       "demo.rate",
                              "demo.kind", "demo.rangeStart", "demo.due"};
    QStringList stored;
    for (const QString& key : keys)
        stored << defaults().string(key).value_or("<none>");
    EXPECT_EQ(stored, (QStringList{"Ada", "true", "12.0", "y", "2024-02-29", "2025-01-15"}));
    EXPECT_EQ(day(model->localPreferences().exportStartDate()), "2024-02-29");
    // A date whose id names neither end leaves the period alone.
    EXPECT_EQ(day(model->localPreferences().exportEndDate()), "<none>");

    // A range moves both ends of the period, kept or not.
    auto range = element<FormElementFromToDatePicker>("period");
    range->setFromValue(QDate(2024, 3, 30).startOfDay());
    range->setToValue(QDate(2024, 3, 31).startOfDay());
    change(*range);
    EXPECT_EQ(day(model->localPreferences().exportStartDate()), "2024-03-30");
    EXPECT_EQ(day(model->localPreferences().exportEndDate()), "2024-03-31");
    EXPECT_FALSE(defaults().contains("demo.period_start"));
}

TEST_F(PluginFormFixture, scriptsReceiveEveryElementsValueAndNullTextsForTheEmptyOnes) {
    install(QJsonArray{QJsonObject{{"id", "note"}, {"type", "text"}, {"name", "N"}},
                       QJsonObject{{"id", "kind"}, {"type", "dropdown"}, {"name", "K"}},
                       QJsonObject{{"id", "send"}, {"type", "checkbox"}, {"name", "S"}},
                       QJsonObject{{"id", "rate"}, {"type", "number"}, {"name", "R"}, {"value", "2.5"}},
                       QJsonObject{{"id", "tasks"}, {"type", "tasks"}, {"name", "T"}},
                       QJsonObject{{"id", "info"}, {"type", "hint"}, {"name", "I"}}},
            "function describe() { return JSON.stringify(formValue); }");
    filter->setSelectedTaskIDs(QStringList{"t-1", "t-2"});
    open();
    std::optional<ScriptValue> result;
    const PluginForm::Parameters parameters = form->formParameters();
    scripts->run("demo", "describe()", parameters.values,
                 [&](const std::optional<ScriptValue>& value) { result = value.value_or(ScriptValue()); });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }, 10000));
    const QJsonObject values = QJsonDocument::fromJson(result->toString().toUtf8()).object();
    EXPECT_EQ(values.value("note"), QJsonValue(""));
    EXPECT_EQ(values.value("kind"), QJsonValue("null"));
    EXPECT_EQ(values.value("send"), QJsonValue(false));
    EXPECT_EQ(values.value("rate"), QJsonValue(2.5));
    EXPECT_EQ(values.value("tasks"), (QJsonArray{"t-1", "t-2"}));
    EXPECT_EQ(values.value("info"), QJsonValue("null"));
    // The status hints are handed over too.
    EXPECT_EQ(values.value(PluginForm::inOfficialPluginHintID), QJsonValue("null"));
}

TEST_F(PluginFormFixture, anActionSwitchesElementsFromTheScriptsThreadAndReadsItsOwnWrites) {
    install(
        QJsonArray{QJsonObject{{"id", "note"}, {"type", "text"}, {"name", "N"}},
                   QJsonObject{{"id", "go"}, {"type", "button"}, {"name", "Go"}, {"actionFunction", "go()"}}},
        "function go() { formElement.note.enabled = false;"
        "  formElement.note.isHidden = !formElement.note.enabled; }");
    open();
    auto note = element<FormElementTextInput>("note");
    auto go = element<FormElementButton>("go");
    go->buttonClickedHandler()(*go);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return note->isHidden(); }, 10000));
    EXPECT_FALSE(note->enabled());
}

TEST_F(PluginFormFixture, changesWithinHalfASecondRenderOnceHalfASecondAfterTheLast) {
    install(QJsonArray{QJsonObject{{"id", "send"}, {"type", "checkbox"}, {"name", "S"}}});
    open();
    settle();
    int renders = 0;
    QObject receiver;
    form->addObserver(
        &receiver, [&](EventProtocol*, const QVariant&) { ++renders; }, Form::Event::internalNeedsRender);
    form->setNeedsRender(false);
    renders = 0;
    auto send = element<FormElementCheckBox>("send");
    for (int i = 0; i < 3; ++i) {
        send->valueChanged()(*send);
        TestSupport::spinFor(200);
    }
    TestSupport::spinFor(200);
    EXPECT_EQ(renders, 0);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return renders > 0; }, 3000));
    TestSupport::spinFor(700);
    EXPECT_EQ(renders, 1);
}

struct ValueFunctionCase {
    const char* sentence;
    const char* body;
    QStringList items; // "name=value"
    QString selected;
    const char* stored; // null: nothing stored
};

void PrintTo(const ValueFunctionCase& c, std::ostream* os) {
    *os << c.sentence;
}

class PluginFormValueFunctions : public PluginFormFixture,
                                 public ::testing::WithParamInterface<ValueFunctionCase> {};

TEST_P(PluginFormValueFunctions, theValueFunctionFillsTheDropDownAndOnlyItsEntriesReachTheStore) {
    install(QJsonArray{QJsonObject{{"id", "account"},
                                   {"type", "dropdown"},
                                   {"name", "Account"},
                                   {"persist", true},
                                   {"valueFunction", "accounts()"},
                                   {"actionFunction", "picked()"}},
                       QJsonObject{{"id", "note"}, {"type", "text"}, {"name", "N"}}},
            QByteArray("function accounts() { ") + GetParam().body +
                " } function picked() { formElement.note.isHidden = true; }");
    defaults().set("demo.account", "b");
    open();
    auto dropDown = element<FormElementDropDown>("account");
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return dropDown->numberOfItems() != 1 || dropDown->items().first().isEnabled(); }, 10000));
    QStringList items;
    for (const FormItem& item : dropDown->items())
        items << item.name() + "=" + item.value();
    EXPECT_EQ(items, GetParam().items);
    EXPECT_EQ(dropDown->selectedValue().value_or("<none>"), GetParam().selected);
    EXPECT_EQ(defaults().string("demo.account").value_or("<none>").toStdString(),
              GetParam().stored ? GetParam().stored : "<none>");
    // Whatever the function gave, the drop-down's action runs once it is filled.
    auto note = element<FormElementTextInput>("note");
    EXPECT_TRUE(TestSupport::waitUntil([&] { return note->isHidden(); }, 10000));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PluginFormValueFunctions,
    ::testing::Values(ValueFunctionCase{"entries in list order, the stored one chosen",
                                        "return [{name: 'Alpha', value: 'a'}, {name: 'Beta', value: 'b'}];",
                                        {"Alpha=a", "Beta=b"},
                                        "b",
                                        "b"},
                      ValueFunctionCase{"an empty list leaves the list empty and forgets the stored value",
                                        "return [];",
                                        {},
                                        "<none>",
                                        nullptr},
                      ValueFunctionCase{
                          "a script that throws shows the no-data entry and keeps the stored value",
                          "throw new Error('offline');",
                          {localized("PluginExportFormReloadValueNoData") + "="},
                          "",
                          "b"},
                      ValueFunctionCase{"a number among the fields counts as no data",
                                        "return [{name: 'A', value: 1}];",
                                        {localized("PluginExportFormReloadValueNoData") + "="},
                                        "",
                                        "b"},
                      ValueFunctionCase{"a script that returns nothing shows the no-data entry too",
                                        "return;",
                                        {localized("PluginExportFormReloadValueNoData") + "="},
                                        "",
                                        "b"}),
    [](const auto& info) { return std::to_string(info.index); });

struct CatalogueCase {
    const char* sentence;
    int status;
    const char* catalogueVersion; // null: the catalogue lists no such plug-in
    const char* minimumVersion;
    QStringList shown;
};

void PrintTo(const CatalogueCase& c, std::ostream* os) {
    *os << c.sentence;
}

class PluginFormCatalogue : public PluginFormFixture, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(PluginFormCatalogue, theCatalogueDecidesWhichHintsShow) {
    QJsonObject manifest = PluginTestSupport::manifest("demo", "1.2");
    manifest.insert("veltMinVersion", GetParam().minimumVersion);
    install(QJsonArray{}, "function noop() {}", {}, manifest);
    QByteArray body = "{\"plugins\": []}";
    if (GetParam().catalogueVersion) {
        const QJsonObject entry = PluginTestSupport::manifest("demo", GetParam().catalogueVersion);
        body = QJsonDocument(QJsonObject{{"plugins", QJsonArray{QString::fromUtf8(QJsonDocument(entry).toJson(
                                                         QJsonDocument::Compact))}}})
                   .toJson();
    }
    server.script("GET /v1/plugins/demo", {Reply{GetParam().status, body}});
    open();
    QStringList shownHints;
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return !server.requests("GET /v1/plugins/demo").isEmpty(); }, 20000));
    TestSupport::spinFor(1000);
    for (const QString& id : {PluginForm::inCompatiblePluginHintID, PluginForm::pluginUpdateAvailableHintID,
                              PluginForm::inOfficialPluginHintID}) {
        if (!form->pluginFormElement(id)->isHidden())
            shownHints << id;
    }
    EXPECT_EQ(shownHints, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PluginFormCatalogue,
    ::testing::Values(
        CatalogueCase{"an unreachable entry shows nothing", 404, nullptr, "3.10", {}},
        CatalogueCase{"the current version shows nothing", 200, "1.2", "3.0", {}},
        CatalogueCase{"a catalogue without the plug-in marks it unofficial",
                      200,
                      nullptr,
                      "3.0",
                      {PluginForm::inOfficialPluginHintID}},
        CatalogueCase{"a higher version by number offers an update",
                      200,
                      "1.10",
                      "3.0",
                      {PluginForm::pluginUpdateAvailableHintID}},
        CatalogueCase{
            "a lower version offers it too", 200, "1.1", "3.0", {PluginForm::pluginUpdateAvailableHintID}},
        CatalogueCase{
            "a minimum of 3.10 is above 3.2.1", 200, "1.2", "3.10", {PluginForm::inCompatiblePluginHintID}},
        CatalogueCase{"a minimum of 3.2 is below 3.2.1", 200, "1.2", "3.2", {}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(PluginFormFixture, aFailedUpdateKeepsTheFormAndSaysWhy) {
    install(QJsonArray{QJsonObject{{"id", "note"}, {"type", "text"}, {"name", "N"}}}, "function noop() {}",
            {}, PluginTestSupport::manifest("demo", "1.0"));
    server.script("GET /v1/plugin/demo", {Reply{200, R"({"zip": "bm90IGEgemlw"})"}});
    open();
    QString error;
    form->installUpdate(*PluginDefinition::decode(
        QJsonDocument(PluginTestSupport::manifest("demo", "2.0")).toJson(), &error));
    EXPECT_EQ(form->pluginUpdateAvailableHintElement()->value(), localized("PluginUpdateInstallingHint"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->noticeElements().isEmpty(); }, 10000));
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains("Ada Lovelace"));
    EXPECT_TRUE(form->plugin());
    EXPECT_EQ(form->plugin()->version, "1.0");
    EXPECT_TRUE(element<FormElementTextInput>("note"));
}

TEST_F(PluginFormFixture, equalDefinitionsShareOneEntryAndARebuildRemovesBothElements) {
    const QJsonObject line{{"id", "line"}, {"type", "separator"}, {"name", "Line"}};
    install(QJsonArray{line, line});
    open();
    const auto count = [this] {
        int lines = 0;
        for (const auto& each : form->elements())
            lines += dynamic_cast<FormElementSeparator*>(each.get()) && each->label() == "Line";
        return lines;
    };
    EXPECT_EQ(count(), 2);
    form->buildFormElements();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(form->pluginFormElement("line"), form->elements().at(form->elements().size() - 3));
}

TEST_F(PluginFormFixture, aSecureTextLivesInThePluginsOwnKeychainItem) {
    const auto secure = [](const QString& id) {
        return QJsonObject{{"id", id}, {"type", "securetext"}, {"name", "Token"}, {"persist", true}};
    };
    install(QJsonArray{secure("token"), secure("x.token")});
    open();
    for (const char* id : {"token", "x.token"}) {
        auto input = element<FormElementTextInput>(id);
        input->setValue(QStringLiteral("secret of %1").arg(id));
        input->valueChanged()(*input);
    }
    EXPECT_EQ(LockedKeychainStore("example.velt.Velt3.Plugin.").get("demo.token"),
              std::optional<QString>("secret of token"));
    EXPECT_EQ(shown(*open().pluginFormElement("token")), "secret of token");

    // Plug-in "demo.x" with the key "token" does not read plug-in "demo"'s "x.token".
    install(QJsonArray{secure("token")}, "function noop() {}", {}, PluginTestSupport::manifest("demo.x"));
    EXPECT_EQ(shown(*open("demo.x").pluginFormElement("token")), "");
}

TEST_F(PluginFormFixture, onTheMainThreadAWriteShowsOnlyOnceItRanAndAnUnchangedHiddenStateRendersNothing) {
    install(QJsonArray{QJsonObject{{"id", "note"}, {"type", "text"}, {"name", "N"}}});
    open();
    settle();
    auto note = form->pluginFormElement("note");
    JavaScriptFormElement scripted(note);
    scripted.setEnabled(false);
    EXPECT_TRUE(scripted.enabled());
    form->setNeedsRender(false);
    scripted.setHidden(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(scripted.enabled());
    EXPECT_FALSE(form->needsRender());
}
