#include "app/Classes/plugins/JavaScriptHelper.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/plugins/PluginSecrets.h"
#include "app/Classes/team/LockedKeychainStore.h"

#include "PluginRunFixture.h"
#include "team/TestKeyring.h"

namespace {

// Task "A" (billable) and task "B" (not billable) with records r1 to r5 around 18 to 21 March.
class ScriptHelper : public PluginRunFixture {
protected:
    void SetUp() override {
        PluginRunFixture::SetUp();
        Project* project = model->createProject(SourceType::local);
        project->setValue(QStringLiteral("uniqueID"), QStringLiteral("P"));
        project->setValue(QStringLiteral("name"), QStringLiteral("Web"));
        auto* a = static_cast<TimedTask*>(task(project, TaskType::timed, "Design", 0));
        a->setValue(QStringLiteral("uniqueID"), QStringLiteral("A"));
        a->setValue(QStringLiteral("billable"), true);
        auto* b = static_cast<TimedTask*>(task(project, TaskType::timed, "Support", 1));
        b->setValue(QStringLiteral("uniqueID"), QStringLiteral("B"));
        b->setValue(QStringLiteral("billable"), false);
        record("r1", a, at(2024, 3, 18, 8), 0, QStringLiteral("ID_LOCAL_USER"));
        record("r2", a, at(2024, 3, 18, 10), 1, QStringLiteral("m2"));
        record("r3", b, at(2024, 3, 19, 0), 2, QStringLiteral("ID_LOCAL_USER"));
        record("r4", b, at(2024, 3, 20, 9), 0, QStringLiteral("ID_LOCAL_USER"));
        record("r5", a, at(2024, 3, 21, 0), 0, QStringLiteral("ID_LOCAL_USER"));
        saveAndWait();
    }

    void record(const char* identifier, TimedTask* on, const QDateTime& start, int billing,
                const QString& user) {
        TimedTaskRecord* made = model->createTimedTaskRecord(on);
        made->setValue(QStringLiteral("uniqueID"), QLatin1String(identifier));
        made->setValue(QStringLiteral("timeStart"), start);
        made->setValue(QStringLiteral("timeEnd"), start.addSecs(3600));
        made->setValue(QStringLiteral("billingState"), billing);
        made->setValue(QStringLiteral("userID"), user);
    }

    QVariant value(const QByteArray& body) {
        const auto result = run("function main() {" + body + "}");
        return result ? result->toVariant() : QVariant();
    }
};

struct EntriesCase {
    const char* arguments;
    QStringList identifiers;
};

void PrintTo(const EntriesCase& c, std::ostream* os) {
    *os << c.arguments;
}

class TimeEntries : public ScriptHelper, public ::testing::WithParamInterface<EntriesCase> {};

TEST_P(TimeEntries, filterByTheArgumentsThatNameAFilter) {
    const QVariant ids =
        value(QByteArray("return velt.timeEntries(new Date(2024, 2, 18), new Date(2024, 2, 20), ") +
              GetParam().arguments + ").map(function (e) { return e.id; });");
    EXPECT_EQ(ids.toStringList(), GetParam().identifiers) << GetParam().arguments;
}

const QStringList all{"r1", "r2", "r3", "r4"};

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeEntries,
    ::testing::Values(EntriesCase{"undefined, undefined, undefined, undefined, undefined", all},
                      EntriesCase{"null, 0, null, null, null", all},
                      EntriesCase{"[], -5, 3, 'TRUE', ''", all},
                      EntriesCase{"null, '', -1, 1, 'undefined'", all},
                      EntriesCase{"null, 'abc', 'x', 'yes', null", all},
                      EntriesCase{"null, '+3'", {"r1", "r2", "r3"}}, EntriesCase{"null, 2", {"r1", "r2"}},
                      EntriesCase{"null, '3x'", all}, EntriesCase{"null, '99999999999999999999'", all},
                      EntriesCase{"null, null, 1", {"r2"}}, EntriesCase{"null, null, '2'", {"r3"}},
                      EntriesCase{"null, null, null, true", {"r1", "r2"}},
                      EntriesCase{"null, null, null, 'false'", {"r3", "r4"}},
                      EntriesCase{"['B']", {"r3", "r4"}}, EntriesCase{"['A', 'B'], 3, 0", {"r1", "r4"}},
                      EntriesCase{"null, null, null, null, 'ID_LOCAL_USER'", {"r1", "r3", "r4"}},
                      EntriesCase{"null, null, null, null, 'm2'", {"r2"}}));

TEST_F(ScriptHelper, entriesAreTheJSONExportsRowsOfWholeDays) {
    const QVariantList entries =
        value("return velt.timeEntries(new Date(2024, 2, 19, 12), new Date(2024, 2, 19, 13));").toList();
    ASSERT_EQ(entries.size(), 1) << "the day runs from 00:00:00 to 23:59:59";
    const QVariantMap entry = entries.first().toMap();
    EXPECT_EQ(entry.value("id"), "r3");
    EXPECT_EQ(entry.value("type"), "timed");
    EXPECT_EQ(entry.value("task"), "Support");
    EXPECT_EQ(entry.value("project_id"), "P");
    EXPECT_EQ(entry.value("start"), "2024-03-19T00:00:00+01:00");
    EXPECT_EQ(entry.value("duration").toDouble(), 60);
    EXPECT_EQ(entry.value("billing"), "PAID");
    EXPECT_TRUE(
        value("return velt.timeEntries(new Date(2030, 0, 1), new Date(2030, 0, 2));").toList().isEmpty());
}

TEST_F(ScriptHelper, setBillingStateNormalisesTheStateAndAlwaysAnnounces) {
    events.clear();
    value("velt.setBillingState(['r1', 'r3'], 7); velt.setBillingState(['r2'], 2); velt.setBillingState([], "
          "1);");
    EXPECT_EQ(find<TimedTaskRecord>("r1")->billingState(), 0);
    EXPECT_EQ(find<TimedTaskRecord>("r3")->billingState(), 0);
    EXPECT_EQ(find<TimedTaskRecord>("r2")->billingState(), 2);
    EXPECT_EQ(find<TimedTaskRecord>("r4")->billingState(), 0);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return events.count(Event::taskRecordChanged) >= 3; }));
}

TEST_F(ScriptHelper, membersAreFoundByTheirExactAddress) {
    TeamMemberList members;
    const auto member = [](const char* id, const char* email, bool isMe) {
        return TeamMember(QLatin1String(id), "team", "Name", QLatin1String(email),
                          TeamMember::ActiveState::active, TeamMember::Role::user, std::nullopt, {}, {}, isMe,
                          {});
    };
    members.setMembers({member("m1", "me@example.com", true), member("m2", "ann@example.com", false)});
    ModelEnvironment::setMembersModel(&members);
    const QVariant found =
        value("return [velt.userIDForEmail('me@example.com'), velt.userIDForEmail('ann@example.com'),"
              "        velt.userIDForEmail('Ann@example.com') === undefined];");
    ModelEnvironment::setMembersModel(nullptr);
    EXPECT_EQ(found.toList(), (QVariantList{"ID_LOCAL_USER", "m2", true}));
}

TEST_F(ScriptHelper, currencyComesFromTheSyncedPreferences) {
    Preferences::fetch(*view)->setValue(QStringLiteral("currencyCode"), QStringLiteral("EUR"));
    saveAndWait();
    EXPECT_EQ(value("return [velt.currencyCode(), velt.currencySymbol()];").toList(),
              (QVariantList{"EUR", QStringLiteral("\u20ac")}));
    Preferences::fetch(*view)->setValue(QStringLiteral("currencyCode"), QString());
    saveAndWait();
    EXPECT_EQ(value("return [velt.currencyCode(), velt.currencySymbol()];").toList(), (QVariantList{"", ""}));
}

struct URLCase {
    const char* url;
    bool opened;
};

class OpenURL : public ScriptHelper, public ::testing::WithParamInterface<URLCase> {};

TEST_P(OpenURL, opensOnlyWebAndMailAddresses) {
    value(QByteArray("velt.openURL('") + GetParam().url + "');");
    TestSupport::spinFor(50);
    EXPECT_EQ(desktop->opened,
              GetParam().opened ? QList<QUrl>{QUrl(QString::fromUtf8(GetParam().url))} : QList<QUrl>{})
        << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenURL,
                         ::testing::Values(URLCase{"https://example.com/authorize?x=1", true},
                                           URLCase{"http://example.com", true},
                                           URLCase{"mailto:ann@example.com", true},
                                           URLCase{"velt://export/lexoffice?code=1&state=2", false},
                                           URLCase{"file:///etc/passwd", false},
                                           URLCase{"javascript:alert(1)", false},
                                           URLCase{"no url at all", false}));

TEST_F(ScriptHelper, theSavePanelWritesTheContentWhereTheUserChose) {
    QTemporaryDir folder;
    desktop->saveAnswer = folder.filePath("out.csv");
    value("velt.openSaveDialog('export.csv', 'Grüße;1\\n');");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QFile::exists(folder.filePath("out.csv")); }));
    EXPECT_EQ(TestSupport::readFile(folder.filePath("out.csv")), QByteArray("Grüße;1\n"));
    EXPECT_EQ(desktop->savePrompts, QStringList{"export.csv"});

    desktop->saveAnswer.reset();
    value("velt.openSaveDialog('other.csv', 'x');");
    TestSupport::spinFor(50);
    EXPECT_EQ(desktop->savePrompts, (QStringList{"export.csv", "other.csv"}));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"out.csv"});
}

struct SelectCase {
    const char* sentence;
    std::optional<QByteArray> file;
    const char* made;
};

void PrintTo(const SelectCase& c, std::ostream* os) {
    *os << c.sentence;
}

class SelectFile : public ScriptHelper, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectFile, callsTheCallbackOnceWithTheTextOrNothing) {
    QTemporaryDir folder;
    if (GetParam().file) {
        TestSupport::writeFile(folder.filePath("in.csv"), *GetParam().file);
        desktop->openAnswer = folder.filePath("in.csv");
    }
    value("velt.selectFile('Pick', ['csv', 'txt'], function (text) {"
          "  var t = TimedTask.create(arguments.length ? 'got ' + text : 'none');"
          "  t.project = Project.fromID('P');"
          "});");
    const QString made = QString::fromUtf8(GetParam().made);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return find<TimedTask>(made) != nullptr; }))
        << GetParam().sentence;
    TestSupport::spinFor(100);
    EXPECT_EQ(count(*view, QStringLiteral("TimedTask")), 3) << "exactly one call";
    EXPECT_EQ(desktop->openPrompts, QStringList{"Pick"});
    EXPECT_EQ(desktop->openExtensions, QList<QStringList>{(QStringList{"csv", "txt"})});
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectFile,
                         ::testing::Values(SelectCase{"a UTF-8 file", QByteArray("Grüße"), "got Grüße"},
                                           SelectCase{"a cancelled panel", std::nullopt, "none"},
                                           SelectCase{"a file that is no UTF-8", QByteArray("\xff\xfe\x80"),
                                                      "none"}));

class SecureValues : public ScriptHelper {
protected:
    void SetUp() override {
        ScriptHelper::SetUp();
        ASSERT_EQ(keyring.failure().toStdString(), "");
    }
    TestKeyring keyring;
};

TEST_F(SecureValues, areKeptPerPluginAndNullOrUndefinedDeletes) {
    const QVariant written =
        value("velt.setSecureValue('token', 'abc'); var a = velt.getSecureValue('token');"
              "velt.setSecureValue('token', null); var b = velt.getSecureValue('token');"
              "velt.setSecureValue('token', 'again'); velt.setSecureValue('token');"
              "var c = velt.getSecureValue('token');"
              "velt.setSecureValue('token', 'kept'); return [a, b === undefined, c === undefined];");
    EXPECT_EQ(written.toList(), (QVariantList{"abc", true, true}));

    const auto other =
        run("function main() { return velt.getSecureValue('token') === undefined; }",
            QStringLiteral("main()"), QStringLiteral("export"), {}, QStringLiteral("demo.other"));
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->toBool()) << "another plug-in does not read the secret";
    LockedKeychainStore own(pluginKeychainPrefix(QStringLiteral("demo")));
    EXPECT_EQ(own.get(QStringLiteral("token")), QStringLiteral("kept"));
    EXPECT_EQ(LockedKeychainStore(QStringLiteral("example.velt.Velt3.Plugin.")).get(QStringLiteral("token")),
              std::nullopt);
}

TEST(JavaScriptHelperPrefix, noPluginsPrefixStartsAnothers) {
    EXPECT_EQ(pluginKeychainPrefix(QStringLiteral("a.b/c")),
              QStringLiteral("example.velt.Velt3.Plugin.a%2Eb%2Fc."));
    EXPECT_NE(pluginKeychainPrefix(QStringLiteral("a")) + QStringLiteral("b.x"),
              pluginKeychainPrefix(QStringLiteral("a.b")) + QStringLiteral("x"));
}

} // namespace
