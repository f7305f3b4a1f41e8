#include "PreferencesFixture.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/preferences/PluginShortcutsForm.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shortcuts/ShortcutsController.h"
#include "app/Classes/tracking/TimeTracker.h"

#include "Plinth/Localization.h"
#include "Plinth/ShortcutRunner.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormHintTextCore.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The pane over the world's own controller and runner, whose actions folder lies in the
// test's data folder. Its actions append their path and their input to a log.
class PluginShortcutsFormTest : public PreferencesFixture {
protected:
    QString actionsFolder() const { return world->shortcutsController().runner().folder(); }
    QString logPath() const { return home.filePath(u"actions.log"_s); }

    // `first` is a command the action runs before it logs.
    void addAction(const QString& id, const QString& first = u":"_s) {
        const QString path = QDir(actionsFolder()).filePath(id);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(u"#!/bin/sh\n%3\necho \"%1 $(cat)\" >> '%2'\n"_s.arg(id, logPath(), first).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList log() const {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    std::unique_ptr<PluginShortcutsForm> makeForm() {
        return std::make_unique<PluginShortcutsForm>(world->shortcutsController(), model(), factory());
    }
    std::unique_ptr<PluginShortcutsForm> loadedForm() {
        auto form = makeForm();
        form->viewWillAppear();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return form->shortcutsLoaded(); }));
        return form;
    }
    static QList<FormElementDropDown*> dropDowns(const PluginShortcutsForm& form) {
        return {&form.startTimerElement(), &form.stopTimerElement(), &form.dailyWorkingHoursElement(),
                &form.projectArchivedElement(), &form.taskCompletedElement()};
    }
    static RGBColor named(const QString& name) {
        const QColor color = NamedColors::named(name);
        return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
    }

    // A timed task whose timer a test starts.
    ATask* task() {
        ProjectCategory* category = model().createCategory(u"Clients"_s, SourceType::local);
        Project* project = model().createProject(SourceType::local);
        project->setToOne(u"relatedCategory"_s, category);
        return model().createTask(project, TaskType::timed);
    }
};

TEST_F(PluginShortcutsFormTest, everyEventListsTheActionsByFolderAndSelectsTheStoredOneWithoutWriting) {
    addAction(u"B"_s);
    addAction(u"A"_s);
    addAction(u"Work/C"_s);
    local().setShortcutStartTimerID(u"Work/C"_s);
    local().setShortcutDailyWorkingHoursReachedID(u""_s);
    auto form = loadedForm();

    EXPECT_EQ(form->hintElement().value(), localized(u"ShortcutsAvailable"_s));
    EXPECT_EQ(form->hintElement().textColor(), named(u"titleColor"_s));
    for (FormElementDropDown* dropDown : dropDowns(*form)) {
        EXPECT_EQ(names(*dropDown), (QStringList{localized(u"ShortcutDisabled"_s), u"—"_s, u"A"_s, u"B"_s,
                                                 u"—"_s, u"Work"_s, u"C"_s}));
        const QList<FormItem> items = dropDown->items();
        ASSERT_EQ(items.size(), 7);
        EXPECT_EQ(items[2].value(), u"A"_s);
        EXPECT_EQ(items[2].indentationLevel(), 0);
        EXPECT_FALSE(items[5].isEnabled()) << "a folder's heading is no choice";
        EXPECT_EQ(items[6].value(), u"Work/C"_s);
        EXPECT_TRUE(items[6].isEnabled());
        EXPECT_EQ(items[6].indentationLevel(), 1);
    }
    EXPECT_EQ(form->startTimerElement().selectedValue(), u"Work/C"_s);
    // Absent and empty choices select the none item and stay as they were.
    EXPECT_EQ(form->stopTimerElement().selectedIndex(), 0);
    EXPECT_EQ(form->dailyWorkingHoursElement().selectedIndex(), 0);
    EXPECT_EQ(local().shortcutStartTimerID(), u"Work/C"_s);
    EXPECT_EQ(local().shortcutStopTimerID(), std::nullopt);
    EXPECT_EQ(local().shortcutDailyWorkingHoursReachedID(), u""_s);
}

TEST_F(PluginShortcutsFormTest, aChoiceIsStoredAndFollowedAtOnceAndNoneStopsIt) {
    addAction(u"started"_s);
    ATask* timed = task();
    auto form = loadedForm();

    choose(form->startTimerElement(), u"started"_s);
    EXPECT_EQ(local().shortcutStartTimerID(), u"started"_s);
    ATaskRecord* record = world->timeTracker().start(timed);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return log().size() == 1; }, 10000));
    EXPECT_EQ(log(), QStringList{u"started "_s + record->uniqueID()});
    world->timeTracker().stop(timed, QDateTime::currentDateTime().addSecs(600));

    choose(form->startTimerElement(), QString());
    EXPECT_EQ(local().shortcutStartTimerID(), u""_s);
    ASSERT_NE(world->timeTracker().start(timed), nullptr);
    QTest::qWait(3000);
    EXPECT_EQ(log().size(), 1) << "the controller no longer follows the started timers";
}

TEST_F(PluginShortcutsFormTest, aStaleChoiceIsClearedOnlyWhenTheListingHoldsActions) {
    const struct {
        const char* name;
        bool withActions;
        std::optional<QString> stored;
        const char* hintKey;
        const char* colorName;
    } cases[] = {
        {"listed actions", true, u""_s, "ShortcutsAvailable", "titleColor"},
        {"an empty listing", false, u"gone"_s, "ShortcutNoShortcuts", "textStateWarning"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(actionsFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(actionsFolder()));
        if (c.withActions)
            addAction(u"kept"_s);
        local().setShortcutStopTimerID(u"gone"_s);
        local().setShortcutTaskCompletedChangedID(u"kept"_s);
        auto form = loadedForm();
        EXPECT_EQ(form->hintElement().value(), localized(QLatin1String(c.hintKey)));
        EXPECT_EQ(form->hintElement().textColor(), named(QLatin1String(c.colorName)));
        EXPECT_EQ(form->stopTimerElement().selectedIndex(), 0) << "the none item shows";
        EXPECT_EQ(local().shortcutStopTimerID(), c.stored);
        EXPECT_EQ(local().shortcutTaskCompletedChangedID(), u"kept"_s);
        if (c.withActions)
            EXPECT_EQ(form->taskCompletedElement().selectedValue(), u"kept"_s);
        else
            EXPECT_EQ(names(form->taskCompletedElement()),
                      (QStringList{localized(u"ShortcutDisabled"_s), u"—"_s}));
    }
}

TEST_F(PluginShortcutsFormTest, aFormReadsTheFolderOnceAndDropsTheRunsQueuedBefore) {
    addAction(u"slow"_s, u"sleep 1"_s);
    addAction(u"queued"_s);
    // A run queued before the pane appears, waiting behind a slow one.
    world->shortcutsController().runner().run(
        QList<ShortcutRunner::Action>{{u"slow"_s, std::nullopt}, {u"queued"_s, std::nullopt}});
    auto form = loadedForm();
    TestSupport::spinFor(500);
    EXPECT_FALSE(log().contains(u"queued "_s)) << "loading the listing drops the waiting runs";
    addAction(u"later"_s);
    form->viewWillAppear();
    TestSupport::spinFor(300);
    EXPECT_FALSE(values(form->startTimerElement()).contains(u"later"_s))
        << "the second appearance reads nothing";
    EXPECT_TRUE(values(loadedForm()->startTimerElement()).contains(u"later"_s)) << "a new pane reads again";
}

TEST_F(PluginShortcutsFormTest, withoutTheActionsFolderOnlyTheHintShowsAndItsLinkMakesAndOpensTheFolder) {
    ASSERT_FALSE(QFileInfo::exists(actionsFolder()));
    auto form = makeForm();
    ASSERT_EQ(form->elements().size(), 1);
    EXPECT_EQ(form->hintElement().value(), localized(u"ShortcutsNotAvailable"_s));
    form->viewWillAppear();
    TestSupport::spinFor(300);
    EXPECT_FALSE(form->shortcutsLoaded());

    // The desktop's opener, as a script that notes what it was asked to open.
    const QString bin = home.filePath(u"bin"_s);
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile opener(QDir(bin).filePath(u"xdg-open"_s));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(u"#!/bin/sh\necho \"$1\" > '%1'\n"_s.arg(home.filePath(u"opened"_s)).toUtf8());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ':' + path);
    dynamic_cast<FormHintTextCore&>(form->hintElement()).clickLink(QUrl(u"anything"_s));
    qputenv("PATH", path);
    EXPECT_TRUE(QFileInfo(actionsFolder()).isDir());
    QFile opened(home.filePath(u"opened"_s));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return opened.exists() && opened.size() > 0; }));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(opened.readAll()).trimmed(), actionsFolder());
}

TEST_F(PluginShortcutsFormTest, theWorldsControllerFollowsTheStoredChoicesOnceTheStoresHaveLoaded) {
    world.reset();
    defaults().set(LocalPreferences::key(u"shortcutStartTimerID"_s), u"started"_s);
    startedWorld();
    addAction(u"started"_s);
    ATaskRecord* record = world->timeTracker().start(task());
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return log().size() == 1; }, 10000));
    EXPECT_EQ(log(), QStringList{u"started "_s + record->uniqueID()});
}
