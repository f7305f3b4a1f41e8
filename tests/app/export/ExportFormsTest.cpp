#include "ExportFixture.h"

#include "app/Classes/controls/FormTaskSelection.h"
#include "app/Classes/export/ExportHeaderFooterForm.h"
#include "app/Classes/export/ExportPluginCatalog.h"
#include "app/Classes/export/ExportTaskSelectionForm.h"
#include "app/Classes/export/ExportTextForm.h"
#include "app/Classes/model/GrandTotalSyncManager.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/RecordsFilterModel.h"

#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementMultilineTextInput.h"
#include "Vellum/HeadlessFormViewFactory.h"

#include <QtCore/QUrl>

namespace {

class FakePlugins : public ExportPluginCatalog {
public:
    QList<ExportPlugin> exportPlugins() const override { return plugins; }
    QList<ExportPlugin> plugins;
};

template <class T> void change(T& element, std::function<void(T&)> set) {
    set(element);
    element.valueChanged()(element);
}

} // namespace

// A text export form over the records filter of March 2024, the form's events recorded.
class ExportFormsTest : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        filter = std::make_unique<RecordsFilterModel>(*model, members, preferences());
        filter->setStartDate(at(2024, 3, 1));
        filter->setEndDate(at(2024, 3, 31, 23, 59, 59));
    }
    void TearDown() override {
        form.reset();
        filter.reset();
        ExportFixture::TearDown();
    }
    ExportFormServices services() {
        return {*model, *filter, nullptr, &plugins, HeadlessFormViewFactory::shared()};
    }
    ExportTextForm& openForm(ExportType::Kind kind = ExportType::Kind::csv) {
        form = std::make_shared<ExportTextForm>(ExportType{kind, {}}, services());
        for (Form::Event event :
             {Form::Event::replaceForm, Form::Event::showLink, Form::Event::close, Form::Event::presentForm})
            form->addObserver(
                &receiver,
                [this, event](EventProtocol*, const QVariant& data) {
                    events.append({event, data});
                },
                event);
        return *form;
    }
    static QStringList values(const FormElementDropDown& dropDown) {
        QStringList list;
        for (const FormItem& item : dropDown.items())
            list.append(item.name().isEmpty() ? QStringLiteral("|") : item.value());
        return list;
    }

    FakePlugins plugins;
    std::unique_ptr<RecordsFilterModel> filter;
    std::shared_ptr<ExportTextForm> form;
    QObject receiver;
    QList<QPair<Form::Event, QVariant>> events;
};

TEST_F(ExportFormsTest, TheTypeListEndsWithThePluginsAndTheirInstaller) {
    const QStringList builtIn = {
        "pdf_Worksheet", "pdf_Timesheet", "pdf_ProjectReport", "|", "csv", "csv_Windows", "json", "|"};
    EXPECT_EQ(values(openForm().typeElement()), builtIn + QStringList{""})
        << "no plug-ins: the installer last";
    EXPECT_EQ(form->typeElement().selectedValue(), QStringLiteral("pdf_Timesheet")) << "the stored default";

    plugins.plugins = {
        {QStringLiteral("com.example.a"),
         QStringLiteral("Invoice"),
         {{QStringLiteral("en"), {{QStringLiteral("Invoice"), QStringLiteral("Invoice (EN)")}}}}},
        {QStringLiteral("com.example.b"), QStringLiteral("Sheet"), {}}};
    preferences().setExportDocumentType(QStringLiteral("com.example.b"));
    const FormElementDropDown& types = openForm().typeElement();
    const QStringList withPlugins = builtIn + QStringList{"com.example.a", "com.example.b", "|", ""};
    EXPECT_EQ(values(types), withPlugins);
    EXPECT_EQ(types.items()[8].name(), QStringLiteral("Invoice (EN)"));
    EXPECT_EQ(types.items()[9].name(), QStringLiteral("Sheet")) << "no text of its own: its name";
    EXPECT_EQ(types.selectedValue(), QStringLiteral("com.example.b"));

    preferences().setExportDocumentType(QStringLiteral("com.example.gone"));
    EXPECT_EQ(openForm().typeElement().selectedIndex(), 0)
        << "an uninstalled plug-in selects the first entry";
}

TEST_F(ExportFormsTest, ChoosingATypeStoresItAndReplacesTheFormOrOpensThePluginPreferences) {
    FormElementDropDown& types = openForm().typeElement();
    change<FormElementDropDown>(types, [](auto& e) { e.setSelectedValue(QStringLiteral("json")); });
    EXPECT_EQ(preferences().exportDocumentType(), QStringLiteral("json"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].first, Form::Event::replaceForm);
    auto* replacement = dynamic_cast<ExportTextForm*>(Form::formFrom(events[0].second).get());
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->type(), (ExportType{ExportType::Kind::json, {}}));

    events.clear();
    change<FormElementDropDown>(types, [](auto& e) { e.setSelectedIndex(e.numberOfItems() - 1); });
    EXPECT_EQ(preferences().exportDocumentType(), QStringLiteral("json")) << "nothing stored";
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].first, Form::Event::showLink);
    EXPECT_EQ(events[0].second.toUrl(), QUrl(QStringLiteral("velt://preferences/plugins")));
    EXPECT_EQ(events[1].first, Form::Event::close);
}

TEST_F(ExportFormsTest, ElementsWriteTheirSettingsAtOnce) {
    ExportTextForm& text = openForm();
    EXPECT_EQ(text.startEndElement().fromValue(), at(2024, 3, 1))
        << "nothing stored: the records screen's period";
    change<FormElementFromToDatePicker>(text.startEndElement(), [&](auto& e) {
        e.setFromValue(at(2024, 1, 1));
        e.setToValue(std::nullopt);
    });
    EXPECT_EQ(preferences().exportStartDate(), at(2024, 1, 1));
    EXPECT_EQ(preferences().exportEndDate(), std::nullopt);
    EXPECT_EQ(text.fileName(), QString()) << "no end date";

    change<FormElementCheckBox>(text.onlyUnbilledElement(), [](auto& e) { e.setValue(true); });
    change<FormElementCheckBox>(text.markAsBilledElement(), [](auto& e) { e.setValue(true); });
    change<FormElementDropDown>(text.clusterTimeElement(), [](auto& e) { e.setSelectedIntValue(1); });
    EXPECT_TRUE(preferences().exportOnlyUnbilled());
    EXPECT_TRUE(preferences().exportMarkAsBilled());
    EXPECT_FALSE(preferences().exportIncludeNonBillable());
    EXPECT_EQ(preferences().exportClusterOption(), 1);

    ImportExportFormFactory::Layout layout = text.factory().layoutElements();
    change<FormElementDropDown>(*layout.fontSize, [](auto& e) { e.setSelectedIndex(std::nullopt); });
    change<FormElementDropDown>(*layout.pageSize, [](auto& e) { e.setSelectedIndex(std::nullopt); });
    EXPECT_EQ(preferences().exportPDFFontSize(), 10);
    EXPECT_EQ(preferences().exportPDFOrientation(), 0);

    ExportTextForm& next = openForm();
    EXPECT_EQ(next.startEndElement().fromValue(), at(2024, 1, 1))
        << "the next form opens with the stored period";
    EXPECT_TRUE(next.onlyUnbilledElement().value());
    EXPECT_EQ(next.clusterTimeElement().selectedIntValue(), 1);
    change<FormElementFromToDatePicker>(next.startEndElement(), [&](auto& e) {
        e.setFromValue(at(2024, 1, 1, 10));
        e.setToValue(at(2024, 1, 31, 22));
    });
    EXPECT_EQ(next.fileName(), QStringLiteral("20240101-20240131"));
}

TEST_F(ExportFormsTest, TheTaskSelectionWritesTheSharedFilterAndTheButtonCountsIt) {
    int changes = 0;
    filter->addObserver(
        &receiver, [&](EventProtocol*, const QVariant&) { ++changes; }, RecordsFilterModel::Event::changed);
    ExportTextForm& text = openForm();
    EXPECT_EQ(text.taskSelectionElement().title(), QStringLiteral("All tasks"));

    ExportTaskSelectionForm& selection = text.factory().taskSelectionForm();
    change<FormTaskSelection>(selection.taskSelectionElement(), [&](auto& e) {
        e.setSelectedTasks({{design->uniqueID(), {QStringLiteral("-")}},
                            {car->uniqueID(), {QStringLiteral("-")}},
                            {prints->uniqueID(), {QStringLiteral("-")}}});
    });
    const QStringList selected = filter->selectedTaskIDs().value_or(QStringList());
    EXPECT_EQ(QSet<QString>(selected.begin(), selected.end()),
              (QSet<QString>{design->uniqueID(), car->uniqueID(), prints->uniqueID()}));
    EXPECT_EQ(changes, 1);
    text.viewWillAppear();
    EXPECT_EQ(text.taskSelectionElement().title(), QStringLiteral("3 tasks selected"));

    change<FormTaskSelection>(selection.taskSelectionElement(), [](auto& e) { e.setSelectedTasks({}); });
    EXPECT_EQ(filter->selectedTaskIDs(), std::nullopt) << "none, not an empty list";
    text.viewWillAppear();
    EXPECT_EQ(text.taskSelectionElement().title(), QStringLiteral("All tasks"));

    text.taskSelectionElement().buttonClickedHandler()(text.taskSelectionElement());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].first, Form::Event::presentForm);
    EXPECT_EQ(Form::formFrom(events[0].second).get(), &selection) << "the same form each time";
}

TEST_F(ExportFormsTest, HeaderAndFooterAreStoredAsTyped) {
    ExportHeaderFooterForm headerFooter(preferences(), HeadlessFormViewFactory::shared());
    EXPECT_EQ(headerFooter.footerTextInput().value(), QStringLiteral("Created with Velt3"));
    change<FormElementMultilineTextInput>(headerFooter.footerTextInput(),
                                          [](auto& e) { e.setValue(QString()); });
    change<FormElementMultilineTextInput>(headerFooter.headerTextInput(),
                                          [](auto& e) { e.setValue(QStringLiteral("ACME")); });
    EXPECT_EQ(preferences().exportFooter(), QString()) << "an emptied footer stays empty";
    EXPECT_EQ(preferences().exportHeader(), QStringLiteral("ACME"));
}

TEST_F(ExportFormsTest, MarkingBilledTouchesOnlyTheExportedRecordsOfBillableTasks) {
    TimedTask* chat = task(QStringLiteral("Chat"), web);
    chat->setValue(QStringLiteral("billable"), false);
    design->setValue(QStringLiteral("billable"), true);
    auto* open = record(design, at(2024, 3, 18, 8), 600);
    auto* paid = record(design, at(2024, 3, 18, 9), 600);
    paid->setValue(QStringLiteral("billingState"), 2);
    auto* notBillable = record(chat, at(2024, 3, 18, 10), 600);
    auto* outside = record(design, at(2024, 4, 2, 10), 600);

    ExportTextForm& text = openForm();
    change<FormElementCheckBox>(text.includeNonBillableElement(), [](auto& e) { e.setValue(true); });
    const QList<ATaskRecord*> exported = text.exportRecords();
    EXPECT_EQ(exported, (QList<ATaskRecord*>{open, paid, notBillable}));
    text.markRecordsAsBilled();
    EXPECT_EQ(open->billingState(), 0) << "mark-as-billed is off";

    change<FormElementCheckBox>(text.markAsBilledElement(), [](auto& e) { e.setValue(true); });
    auto* later = record(design, at(2024, 3, 18, 11), 600);
    events.clear();
    text.markRecordsAsBilled();
    EXPECT_EQ(open->billingState(), 1);
    EXPECT_EQ(paid->billingState(), 2) << "paid stays paid";
    EXPECT_EQ(notBillable->billingState().value_or(0), 0);
    EXPECT_EQ(later->billingState().value_or(0), 0) << "not in the file";
    EXPECT_EQ(outside->billingState().value_or(0), 0);

    change<FormElementCheckBox>(text.onlyUnbilledElement(), [](auto& e) { e.setValue(true); });
    EXPECT_EQ(text.exportRecords(), (QList<ATaskRecord*>{notBillable, later}))
        << "billed ones are not exported again";
}

TEST_F(ExportFormsTest, MarkingBilledChangesOnlyTheRecordsTheUserMayBillInTheWindow) {
    design->setValue(QStringLiteral("billable"), true);
    auto* teamTask =
        static_cast<TimedTask*>(model->createTask(model->createProject(SourceType::team), TaskType::timed));
    teamTask->setValue(QStringLiteral("billable"), true);
    GrandTotalSyncManager exchange;
    exchange.setBilledStateStore(std::make_unique<PersistableList<qint64>>());
    ModelEnvironment::setGrandTotalSyncManager(&exchange);
    const struct {
        const char* sentence;
        TeamMember::Role role;
        qint64 teamState;
    } cases[] = {
        {"a member leaves team records to an administrator", TeamMember::Role::user, 0},
        {"an administrator bills them", TeamMember::Role::admin, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        signIn(c.role);
        auto* local = record(design, at(2024, 3, 18, 8), 600);
        auto* handedOver = record(design, at(2024, 3, 18, 9), 600);
        exchange.billedStateStore()->set(handedOver->uniqueID(), 1);
        auto* team = record(teamTask, at(2024, 3, 18, 10), 600, QStringLiteral("m-1"));
        team->setValue(QStringLiteral("source"), int(SourceType::team));
        ExportTextForm& text = openForm();
        change<FormElementCheckBox>(text.markAsBilledElement(), [](auto& e) { e.setValue(true); });
        ASSERT_EQ(text.exportRecords(), (QList<ATaskRecord*>{local, handedOver, team}));
        text.markRecordsAsBilled();
        EXPECT_EQ(local->billingState(), 1);
        EXPECT_EQ(handedOver->billingState().value_or(0), 0) << "the invoicing application's own";
        EXPECT_EQ(team->billingState().value_or(0), c.teamState);
        model->deleteRecords({local, handedOver, team}, true);
    }
    ModelEnvironment::setGrandTotalSyncManager(nullptr);
}

TEST_F(ExportFormsTest, AParentTickedWithNothingBelowItExportsAllBelowIt) {
    auto* onTask = record(design, at(2024, 3, 18, 9), 3600);
    auto* onSubtask = record(sketch, at(2024, 3, 18, 11), 1800);
    const struct {
        const char* sentence;
        QList<AData*> ticked;
        QList<ATaskRecord*> exported;
    } cases[] = {
        {"the project alone", {web}, {onTask, onSubtask}},
        {"the task and its parents, no sub-task", {office, web, design}, {onTask, onSubtask}},
        {"the sub-task and its parents", {office, web, sketch}, {onSubtask}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        QStringList identifiers;
        for (const AData* ticked : c.ticked)
            identifiers.append(ticked->uniqueID());
        filter->setSelectedTaskIDs(identifiers);
        ExportTextForm& text = openForm();
        change<FormElementCheckBox>(text.includeNonBillableElement(), [](auto& e) { e.setValue(true); });
        EXPECT_EQ(text.exportRecords(), c.exported);
    }
}

// Rows read from the store on a background context remember their records as well: marking
// billed marks exactly those.
TEST_F(ExportFormsTest, MarkingBilledAfterReadingRowsTouchesTheRecordsOfTheRows) {
    design->setValue(QStringLiteral("billable"), true);
    auto* first = record(design, at(2024, 3, 18, 8), 600);
    auto* second = record(design, at(2024, 3, 19, 8), 600);
    ExportTextForm& text = openForm();
    change<FormElementCheckBox>(text.markAsBilledElement(), [](auto& e) { e.setValue(true); });
    const BaseExporter exporter(environment());
    ASSERT_TRUE(view->save());
    ASSERT_FALSE(view->hasChanges()) << "read from the store";

    int rows = 0;
    text.exportRows(exporter, BaseExporter::ClusterOption::none,
                    [&](const QList<BaseExporter::ExportRow>& part, qsizetype) { rows += int(part.size()); });
    EXPECT_EQ(rows, 2);
    auto* later = record(design, at(2024, 3, 18, 11), 600);
    text.markRecordsAsBilled();
    EXPECT_EQ(first->billingState(), 1);
    EXPECT_EQ(second->billingState(), 1);
    EXPECT_EQ(later->billingState().value_or(0), 0) << "not in the file";
}
