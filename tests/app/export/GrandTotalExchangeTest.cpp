#include "ExportFixture.h"

#include "app/Classes/export/GrandTotalExchange.h"
#include "app/Classes/export/PropertyListFile.h"
#include "app/Classes/model/BillableItems.h"
#include "app/Classes/model/GrandTotalSyncManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtDBus/QDBusConnection>

#include <plist/plist.h>

// The invoicing application installed (its desktop entry in the XDG data folder) and the
// exchange set up on the session bus.
class GrandTotalExchangeTest : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(dataHome.filePath(QStringLiteral("applications"))));
        written("[Desktop Entry]\nName=GrandTotal\n", QStringLiteral("entry"));
        ASSERT_TRUE(QFile::copy(files.filePath(QStringLiteral("entry")),
                                dataHome.filePath(QStringLiteral("applications/GrandTotal.desktop"))));
        exchange = std::make_unique<GrandTotalExchange>(*model, holder, nullptr, nullptr,
                                                        QDBusConnection::sessionBus());
        exchange->setUp();
        QObject::connect(exchange.get(), &GrandTotalExchange::exportFinished, [this] { ++passes; });
        QObject::connect(exchange.get(), &GrandTotalExchange::stateImported, [this] { ++imports; });
        folder = GrandTotalExchange::exchangeFolder();
        for (ATask* each : QList<ATask*>{design, sketch, car, prints})
            each->setValue(QStringLiteral("billable"), true);
    }
    void TearDown() override {
        exchange.reset();
        ExportFixture::TearDown();
    }

    void saveStore() {
        bool saved = false;
        model->coreDataCoordinator().save([&] { saved = true; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return saved; }));
    }
    void runPass() {
        saveStore();
        const int before = passes;
        exchange->exportDataToGrandTotal();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return passes == before + 1; }));
    }
    QString dataFile(const QString& name) const { return folder + QStringLiteral("/data/") + name; }
    // The objects of an export file as Python's json reads "[" + content + "]".
    QJsonArray readExport(Project* project) {
        QFile file(dataFile(GrandTotalExchange::exportFileName(project->uniqueID())));
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no export file for " << project->name().toStdString();
            return {};
        }
        const QString path = written("[" + file.readAll() + "]", QStringLiteral("wrapped.json"));
        return readWithPython(
                   QStringLiteral("import json, sys\nprint(json.dumps(json.load(open(sys.argv[1]))))"),
                   {path})
            .array();
    }
    // The export file's content as Qt's own writer writes the objects it holds: keys sorted,
    // numbers and texts encoded alike, commas between.
    QByteArray rewrittenByQt(Project* project) {
        QFile file(dataFile(GrandTotalExchange::exportFileName(project->uniqueID())));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray text;
        for (const QJsonValue& object : QJsonDocument::fromJson("[" + file.readAll() + "]").array()) {
            if (!text.isEmpty())
                text += ',';
            text += QJsonDocument(object.toObject()).toJson(QJsonDocument::Compact);
        }
        return text;
    }
    void writeState(const char* name, const QByteArray& content) {
        QDir().mkpath(folder + QStringLiteral("/state"));
        QFile file(folder + QStringLiteral("/state/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static QByteArray stringArray(const QStringList& identifiers) {
        QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>";
        for (const QString& id : identifiers)
            text += "<string>" + id.toUtf8() + "</string>";
        return text + "</array></plist>";
    }
    void importStates(const QStringList& billed, const QStringList& paid) {
        writeState("billed.plist", stringArray(billed));
        writeState("paid.plist", stringArray(paid));
        const int before = imports;
        exchange->importStateFromGrandTotal();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return imports == before + 1; }));
    }
    static qint64 state(ATaskRecord* record) { return record->billingState().value_or(0); }

    GrandTotalSyncManager holder;
    int passes = 0;
    int imports = 0;
    std::unique_ptr<GrandTotalExchange> exchange;
    QString folder;
};

TEST_F(GrandTotalExchangeTest, BillableRecordsGoOutAsOneFilePerProject) {
    setTeam();
    Project* loose = project(QStringLiteral("Loose"));
    TimedTask* odd = task(QStringLiteral("Odd"), loose);
    odd->setValue(QStringLiteral("billable"), true);
    odd->setValue(QStringLiteral("roundingMethod"), 0);
    ATaskRecord* first =
        noted(record(sketch, at(2024, 3, 18, 15, 30), 89, QStringLiteral("m-2")), QStringLiteral("a \"b\""));
    ATaskRecord* second = trip(at(2024, 3, 18, 16), 12500);
    ATaskRecord* third = item(at(2024, 3, 18, 17));
    record(odd, at(2024, 3, 18, 8), 59);
    record(odd, std::nullopt, 60);
    TimedTask* chat = task(QStringLiteral("Chat"), loose);
    chat->setValue(QStringLiteral("billable"), false);
    record(chat, at(2024, 3, 18, 9), 600);
    runPass();

    const QJsonArray web = readExport(this->web);
    ASSERT_EQ(web.size(), 3);
    const QJsonObject timed = web[0].toObject();
    EXPECT_EQ(timed.value(QStringLiteral("startDate")).toString(),
              QStringLiteral("2024-03-18T14:30:00+0000"));
    EXPECT_EQ(timed.value(QStringLiteral("client")).toString(), QStringLiteral("Office"));
    EXPECT_EQ(timed.value(QStringLiteral("project")).toString(), QStringLiteral("Web"));
    EXPECT_EQ(timed.value(QStringLiteral("category")).toString(), QStringLiteral("Design: Sketch"));
    EXPECT_EQ(timed.value(QStringLiteral("minutes")).toInt(), 1) << "89 s";
    EXPECT_EQ(timed.value(QStringLiteral("notes")).toString(), QStringLiteral("a \"b\""));
    EXPECT_EQ(timed.value(QStringLiteral("user")).toString(), QStringLiteral("Bo"));
    EXPECT_EQ(timed.value(QStringLiteral("uid")).toString(), first->uniqueID());
    const QJsonObject mileage = web[1].toObject();
    EXPECT_EQ(mileage.value(QStringLiteral("uid")).toString(), second->uniqueID());
    EXPECT_FALSE(mileage.contains(QStringLiteral("minutes")));
    EXPECT_EQ(mileage.value(QStringLiteral("unit")).toString(), QStringLiteral("mi")) << "an American locale";
    EXPECT_NEAR(mileage.value(QStringLiteral("quantity")).toDouble(), 7.7671399, 1e-6);
    const QJsonObject fixed = web[2].toObject();
    EXPECT_EQ(fixed.value(QStringLiteral("uid")).toString(), third->uniqueID());
    EXPECT_EQ(fixed.value(QStringLiteral("quantity")).toDouble(), 4);
    EXPECT_EQ(fixed.value(QStringLiteral("unit")).toString(), QStringLiteral("x"));
    EXPECT_EQ(fixed.value(QStringLiteral("user")).toString(), QStringLiteral("Ada"));

    for (Project* each : {this->web, loose}) {
        EXPECT_EQ(TestSupport::readFile(dataFile(GrandTotalExchange::exportFileName(each->uniqueID()))),
                  rewrittenByQt(each))
            << each->name().toStdString();
    }

    const QJsonArray other = readExport(loose);
    ASSERT_EQ(other.size(), 1) << "the non-billable task and the record without start leave no trace";
    EXPECT_EQ(other[0].toObject().value(QStringLiteral("minutes")).toInt(), 0) << "59 s rounded down";
    EXPECT_EQ(other[0].toObject().value(QStringLiteral("client")).toString(), QStringLiteral("No category"));
}

TEST_F(GrandTotalExchangeTest, FilesOfCompletedAndUnknownProjectsAreRemovedHiddenOnesKept) {
    record(design, at(2024, 3, 18, 8), 600);
    Project* done = project(QStringLiteral("Done"));
    TimedTask* old = task(QStringLiteral("Old"), done);
    old->setValue(QStringLiteral("billable"), true);
    record(old, at(2024, 3, 18, 8), 600);
    runPass();
    ASSERT_TRUE(QFile::exists(dataFile(GrandTotalExchange::exportFileName(done->uniqueID()))));

    done->setValue(QStringLiteral("completedDate"), at(2024, 3, 19));
    const QString data = folder + QStringLiteral("/data/");
    written("x", QStringLiteral("x"));
    for (const char* name : {"no-such-project.json", ".hidden"})
        QFile::copy(files.filePath(QStringLiteral("x")), data + QLatin1String(name));
    QDir().mkpath(data + QStringLiteral("folder"));
    QFile::copy(files.filePath(QStringLiteral("x")), data + QStringLiteral("folder/inside.json"));
    runPass();

    EXPECT_TRUE(QFile::exists(dataFile(GrandTotalExchange::exportFileName(web->uniqueID()))));
    EXPECT_FALSE(QFile::exists(dataFile(GrandTotalExchange::exportFileName(done->uniqueID()))))
        << "completed";
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("no-such-project.json")));
    EXPECT_TRUE(QFile::exists(data + QStringLiteral(".hidden")));
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("folder/inside.json")));
}

// A file that already holds the project's text is left alone; one that differs, even in a
// single byte of the same length, is written again.
TEST_F(GrandTotalExchangeTest, OnlyFilesWhoseTextChangedAreWrittenAgain) {
    Project* loose = project(QStringLiteral("Loose"));
    TimedTask* odd = task(QStringLiteral("Odd"), loose);
    odd->setValue(QStringLiteral("billable"), true);
    ATaskRecord* webRecord = noted(record(design, at(2024, 3, 18, 8), 600), QStringLiteral("first"));
    record(odd, at(2024, 3, 18, 9), 600);
    runPass();
    const QString webFile = dataFile(GrandTotalExchange::exportFileName(web->uniqueID()));
    const QString looseFile = dataFile(GrandTotalExchange::exportFileName(loose->uniqueID()));
    const QByteArray looseText = TestSupport::readFile(looseFile);
    ASSERT_FALSE(looseText.isEmpty());
    const QDateTime longAgo(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    const auto age = [&](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    };
    const auto modified = [](const QString& path) {
        return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
    };

    age(webFile);
    age(looseFile);
    runPass();
    EXPECT_EQ(modified(webFile), longAgo) << "nothing changed";
    EXPECT_EQ(modified(looseFile), longAgo) << "nothing changed";

    webRecord->setValue(QStringLiteral("note"), QStringLiteral("other"));
    // "minutes":10 becomes "minutes":90.
    const qsizetype minutes = looseText.indexOf("\"minutes\":10");
    ASSERT_GE(minutes, 0) << looseText.toStdString();
    QByteArray tampered = looseText;
    tampered[minutes + 10] = '9';
    ASSERT_TRUE(TestSupport::writeFile(looseFile, tampered));
    ASSERT_NE(TestSupport::readFile(looseFile), looseText);
    age(looseFile);
    runPass();
    EXPECT_EQ(readExport(web)[0].toObject().value(QStringLiteral("notes")).toString(),
              QStringLiteral("other"));
    EXPECT_EQ(TestSupport::readFile(looseFile), looseText) << "a byte changed in the file";
}

TEST_F(GrandTotalExchangeTest, IdentifiersThatAreNoPlainNamesAreHashedAndNothingLeavesTheDataFolder) {
    for (const char* id : {"../../escape", "a/b", "..", "x\\y", "%2e%2e%2fx"}) {
        const QString name = GrandTotalExchange::exportFileName(QLatin1String(id));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}\\.json$")).match(name).hasMatch()) << id;
    }
    EXPECT_EQ(GrandTotalExchange::exportFileName(QStringLiteral("AB-12")), QStringLiteral("AB-12.json"));

    web->setValue(QStringLiteral("uniqueID"), QStringLiteral("../../outside"));
    record(design, at(2024, 3, 18, 8), 600);
    runPass();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/../outside.json")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/outside.json")));
    EXPECT_EQ(readExport(web).size(), 1);
}

TEST_F(GrandTotalExchangeTest, StateImportTable) {
    TimedTask* chat = task(QStringLiteral("Chat"), web);
    chat->setValue(QStringLiteral("billable"), false);
    auto* billedHere = record(design, at(2024, 3, 18, 8), 60);
    auto* paidHere = record(design, at(2024, 3, 18, 9), 60);
    auto* onBoth = record(design, at(2024, 3, 18, 10), 60);
    auto* notBillable = record(chat, at(2024, 3, 18, 11), 60);
    auto* dropped = record(design, at(2024, 3, 18, 12), 60);
    auto* changedByHand = record(design, at(2024, 3, 18, 13), 60);
    importStates({billedHere->uniqueID(), onBoth->uniqueID(), notBillable->uniqueID(), dropped->uniqueID(),
                  changedByHand->uniqueID()},
                 {paidHere->uniqueID(), onBoth->uniqueID()});
    EXPECT_EQ(state(billedHere), 1);
    EXPECT_EQ(state(paidHere), 2);
    EXPECT_EQ(state(onBoth), 2) << "on both lists counts as paid";
    EXPECT_EQ(state(notBillable), 0);
    EXPECT_EQ(holder.billedStateStore()->value(onBoth->uniqueID()), 2);

    paidHere->setValue(QStringLiteral("billingState"), 1);
    changedByHand->setValue(QStringLiteral("billingState"), 2);
    importStates({billedHere->uniqueID()}, {paidHere->uniqueID()});
    EXPECT_EQ(state(paidHere), 2) << "billed again becomes paid";
    EXPECT_EQ(state(dropped), 0) << "no longer listed";
    EXPECT_EQ(state(changedByHand), 2) << "changed by hand since the exchange set it";
    EXPECT_EQ(state(onBoth), 0);
    EXPECT_EQ(holder.billedStateStore()->allKeys().size(), 2);
}

TEST_F(GrandTotalExchangeTest, BadStateListsChangeNothing) {
    auto* record = this->record(design, at(2024, 3, 18, 8), 60);
    const QByteArray list = stringArray({record->uniqueID()});
    const QByteArray large(PropertyListFile::maximumSize + 10, ' ');
    struct Case {
        const char* what;
        QByteArray billed;
        QByteArray paid;
    };
    const Case cases[] = {
        {"not a plist", "hello", list},
        {"truncated", list.left(list.size() - 12), list},
        {"wrong root", "<plist version=\"1.0\"><dict><key>a</key><string>b</string></dict></plist>", list},
        {"non-string id", "<plist version=\"1.0\"><array><integer>1</integer></array></plist>", list},
        {"50 MB", large, list},
        {"NUL", QByteArray("<plist version=\"1.0\"><array><string>a\0b", 38), list},
    };
    for (const Case& each : cases) {
        writeState("billed.plist", each.billed);
        writeState("paid.plist", each.paid);
        exchange->importStateFromGrandTotal();
        QCoreApplication::processEvents();
        EXPECT_EQ(state(record), 0) << each.what;
        EXPECT_TRUE(holder.billedStateStore()->allKeys().isEmpty()) << each.what;
    }
    QFile::remove(folder + QStringLiteral("/state/paid.plist"));
    ASSERT_TRUE(QFile::link(files.filePath(QStringLiteral("elsewhere.plist")),
                            folder + QStringLiteral("/state/paid.plist")));
    written(list, QStringLiteral("elsewhere.plist"));
    writeState("billed.plist", list);
    exchange->importStateFromGrandTotal();
    QCoreApplication::processEvents();
    EXPECT_EQ(state(record), 0) << "a link is not followed";
}

TEST_F(GrandTotalExchangeTest, OffersMergeByExactNameOnlyFromPlainFilesInTheOffersFolder) {
    TimedTask* existing = task(QStringLiteral("Build"), web);
    existing->setValue(QStringLiteral("hourlyRate"), 70.0);
    task<FixedRateTask>(QStringLiteral("Print"), web);
    const QByteArray offer = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>categories</key><array>
 <dict><key>name</key><string>Office</string><key>projects</key><array>
  <dict><key>name</key><string>Web</string><key>tasks</key><array>
   <dict><key>name</key><string>Build</string><key>plannedDuration</key><real>7200</real></dict>
   <dict><key>name</key><string>Print</string><key>hourlyRate</key><real>55</real>
    <key>subtasks</key><array><dict><key>name</key><string>Proof</string><key>hourlyRate</key><real>60</real></dict></array></dict>
   <dict><key>name</key><string>build</string><key>hourlyRate</key><real>1</real></dict>
  </array></dict></array></dict>
 <dict><key>name</key><string>New client</string><key>projects</key><array>
  <dict><key>name</key><string>Site</string></dict></array></dict>
</array></dict></plist>)";
    QDir().mkpath(folder + QStringLiteral("/offers"));
    {
        QFile file(folder + QStringLiteral("/offers/quote 1.plist"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(offer);
    }
    QFile outside(files.filePath(QStringLiteral("outside.plist")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(offer);
    outside.close();
    ASSERT_TRUE(QFile::link(outside.fileName(), folder + QStringLiteral("/offers/link.plist")));
    QStringList asked;
    bool confirm = true;
    exchange->setOfferConfirmation([&](const QString& name) {
        asked.append(name);
        return confirm;
    });

    const auto projectCount = [&] {
        return fetch<Project>(*view, std::nullopt, std::nullopt, std::nullopt).size();
    };
    const qsizetype projects = projectCount();
    for (const char* url : {"velt://grandtotal/offer/..%2Foutside.plist",
                            "velt://grandtotal/offer/%2e%2e%2fx", "velt://grandtotal/offer/link.plist",
                            "velt://grandtotal/offer/.hidden", "velt://grandtotal/offer/a%5Cb",
                            "velt://grandtotal/offer/a%00b", "velt://grandtotal/offer/missing.plist"}) {
        exchange->importOffers(QUrl(QLatin1String(url)));
        EXPECT_EQ(projectCount(), projects) << url;
    }
    EXPECT_TRUE(asked.isEmpty()) << "refused before anything is asked";
    ASSERT_TRUE(
        QFile::copy(folder + QStringLiteral("/offers/quote 1.plist"), folder + QStringLiteral("/offers/x")));
    exchange->importOffers(QUrl(QStringLiteral("velt://grandtotal/offer/..%2Fx")));
    EXPECT_TRUE(asked.isEmpty()) << "an encoded way up is refused as a whole, not read as its last part";

    confirm = false;
    exchange->importOffers(QUrl(QStringLiteral("velt://grandtotal/offer/quote%201.plist")));
    EXPECT_EQ(asked, QStringList{QStringLiteral("quote 1.plist")});
    EXPECT_EQ(projectCount(), projects) << "declined";

    confirm = true;
    exchange->importOffers(QUrl(QStringLiteral("velt://grandtotal/offer/quote%201.plist")));
    EXPECT_EQ(projectCount(), projects + 1) << "Web reused, Site created";
    EXPECT_DOUBLE_EQ(existing->doubleValue(QStringLiteral("plannedDuration")), 7200);
    EXPECT_DOUBLE_EQ(existing->doubleValue(QStringLiteral("hourlyRate")), 70)
        << "a missing rate keeps the task's";
    QStringList timedNames;
    for (ATask* each : web->sortedTasks(DataFilter::unfiltered())) {
        if (dynamic_cast<TimedTask*>(each))
            timedNames.append(each->name());
    }
    timedNames.sort();
    EXPECT_EQ(timedNames, (QStringList{"Build", "Design", "Print", "build"}))
        << "a fixed-rate namesake gets a timed task beside it; names match exactly";
    EXPECT_NE(
        fetch<ProjectCategory>(*view, Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal,
                                                         QStringLiteral("New client"))),
        nullptr);
}

TEST_F(GrandTotalExchangeTest, OfferedNumbersThatAreNotFiniteCountAsZero) {
    TimedTaskRecord* empty = worked(design, 0);
    TimedTaskRecord* hour = worked(design, 3600);
    const QByteArray offer = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>categories</key><array>
 <dict><key>name</key><string>Office</string><key>projects</key><array>
  <dict><key>name</key><string>Web</string><key>tasks</key><array>
   <dict><key>name</key><string>Design</string><key>hourlyRate</key><real>inf</real>
    <key>plannedDuration</key><real>-inf</real></dict>
  </array></dict></array></dict>
</array></dict></plist>)";
    QDir().mkpath(folder + QStringLiteral("/offers"));
    {
        QFile file(folder + QStringLiteral("/offers/quote.plist"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(offer);
    }
    exchange->setOfferConfirmation([](const QString&) { return true; });
    exchange->importOffers(QUrl(QStringLiteral("velt://grandtotal/offer/quote.plist")));
    EXPECT_EQ(design->doubleValue(QStringLiteral("hourlyRate")), 0);
    EXPECT_EQ(design->doubleValue(QStringLiteral("plannedDuration")), 0);
    EXPECT_EQ(empty->revenue(), 0) << "no record of no time earns an amount that is no number";
    EXPECT_EQ(hour->revenue(), 0);
}

TEST_F(GrandTotalExchangeTest, CopiedRecordsReadBackWithThePropertyListLibrary) {
    ATaskRecord* first = record(sketch, at(2024, 3, 18, 8), 1800);
    const QByteArray bytes = BillableItems::propertyList({first});
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(plist_get_node_type(root), PLIST_ARRAY);
    ASSERT_EQ(plist_array_get_size(root), 1u);
    plist_t item = plist_array_get_item(root, 0);
    char* text = nullptr;
    plist_get_string_val(plist_dict_get_item(plist_dict_get_item(item, "subProject"), "name"), &text);
    EXPECT_STREQ(text, "Design: Sketch");
    free(text);
    double duration = 0;
    plist_get_real_val(plist_dict_get_item(item, "duration"), &duration);
    EXPECT_EQ(duration, 1800);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(item, "startDate")), PLIST_DATE);
    plist_free(root);
}
