#include "../model/ProjectsFixture.h"
#include "../model/PropertyListReader.h"

#include "app/Classes/model/BillableItems.h"
#include "app/Classes/projects/ProjectsClipboard.h"

#include <QtCore/QMimeData>

#include <memory>

// Web and Print, each with one billable task and one record; Empty with no task.
class ProjectsClipboardTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        clipboard = std::make_unique<ProjectsClipboard>(*model);
        web = project(QStringLiteral("Web"));
        print = project(QStringLiteral("Print"));
        empty = project(QStringLiteral("Empty"));
        for (Project* each : {web, print}) {
            ATask* made = task(each->name() + QStringLiteral(" work"), each);
            made->setValue(QStringLiteral("billable"), true);
            worked(made, 3600);
        }
    }

    std::unique_ptr<QMimeData> copied(const QList<AData*>& objects) {
        return std::unique_ptr<QMimeData>(clipboard->mimeData(objects));
    }
    static std::unique_ptr<QMimeData> withIdentifiers(const QByteArray& text) {
        auto content = std::make_unique<QMimeData>();
        content->setData(QLatin1String(ProjectsClipboard::identifiersType), text);
        return content;
    }
    static QStringList billableProjects(const QMimeData& content) {
        QStringList names;
        for (const QVariant& item :
             PropertyListReader::read(content.data(QLatin1String(BillableItems::mimeType))).toList())
            names.append(item.toMap()
                             .value(QStringLiteral("project"))
                             .toMap()
                             .value(QStringLiteral("name"))
                             .toString());
        return names;
    }

    std::unique_ptr<ProjectsClipboard> clipboard;
    Project* web = nullptr;
    Project* print = nullptr;
    Project* empty = nullptr;
};

TEST_F(ProjectsClipboardTest, ACopyHoldsIdentifiersNamesAndBillableItems) {
    const auto content = copied({web, print});
    EXPECT_EQ(content->data(QLatin1String(ProjectsClipboard::identifiersType)),
              (web->uniqueID() + QLatin1Char(',') + print->uniqueID()).toUtf8());
    EXPECT_EQ(content->text(), QStringLiteral("Web\tPrint"));
    EXPECT_TRUE(content->hasFormat(QLatin1String(BillableItems::mimeType)));
    EXPECT_EQ(billableProjects(*content), (QStringList{QStringLiteral("Web"), QStringLiteral("Print")}));
}

TEST_F(ProjectsClipboardTest, ACopyOfNothingIsEmptyButPresent) {
    const auto content = copied({});
    EXPECT_TRUE(ProjectsClipboard::holdsIdentifiers(content.get()));
    EXPECT_EQ(content->data(QLatin1String(ProjectsClipboard::identifiersType)), QByteArray());
    EXPECT_EQ(content->text(), QString());
    EXPECT_EQ(billableProjects(*content), QStringList()) << "not every record of the store";
    const QVariant list = PropertyListReader::read(content->data(QLatin1String(BillableItems::mimeType)));
    EXPECT_EQ(list.typeId(), QMetaType::QVariantList);
}

TEST_F(ProjectsClipboardTest, ObjectsWithoutANameAddNoName) {
    empty->setValue(QStringLiteral("name"), QVariant());
    EXPECT_EQ(copied({web, empty, print})->text(), QStringLiteral("Web\tPrint"));
}

TEST_F(ProjectsClipboardTest, TheBillableItemsAreThoseOfTheCopyWhateverHappensLater) {
    auto gone = std::make_unique<ProjectsClipboard>(*model);
    std::unique_ptr<QMimeData> content(gone->mimeData({web, print}));
    gone.reset();
    web->setValue(QStringLiteral("name"), QStringLiteral("Renamed"));
    ATaskRecord* record = BillableItems::records(*model, {web}).value(0);
    ASSERT_NE(record, nullptr);
    record->setValue(QStringLiteral("timeEnd"), record->timeStart()->addSecs(60));
    view->deleteObject(print);
    EXPECT_TRUE(content->formats().contains(QLatin1String(BillableItems::mimeType)));
    EXPECT_EQ(billableProjects(*content), (QStringList{QStringLiteral("Web"), QStringLiteral("Print")}))
        << "an edit or a deletion after the copy changes nothing of it, nor does closing the screen";
    EXPECT_EQ(PropertyListReader::read(content->data(QLatin1String(BillableItems::mimeType)))
                  .toList()
                  .value(0)
                  .toMap()
                  .value(QStringLiteral("duration")),
              3600.0)
        << "nor does an edit of a record";
    EXPECT_EQ(content->text(), QStringLiteral("Web\tPrint"));
}

TEST_F(ProjectsClipboardTest, PasteFindsTheCopiedObjectsThatStillExist) {
    EXPECT_EQ(clipboard->pastedObjects(copied({print, web}).get()), (QList<AData*>{print, web}));

    const auto content = copied({web, print});
    view->deleteObject(print);
    EXPECT_EQ(clipboard->pastedObjects(content.get()), QList<AData*>{web}) << "a deleted object is skipped";
}

TEST_F(ProjectsClipboardTest, PasteReadsOnlyIdentifiersThatMayBeOurs) {
    const QByteArray webID = web->uniqueID().toUtf8();
    const struct {
        const char* sentence;
        QByteArray text;
        std::optional<QList<AData*>> objects;
    } cases[] = {
        {"an unknown identifier is skipped", "nobody," + webID, QList<AData*>{web}},
        {"an identifier that tries to be a query finds nothing", "x' OR '1'='1," + webID, QList<AData*>{web}},
        {"empty pieces are skipped", ",," + webID + ",", QList<AData*>{web}},
        {"an identifier twice gives its object once", webID + "," + webID, QList<AData*>{web}},
        {"an overlong identifier is skipped", QByteArray(300, 'a') + "," + webID, QList<AData*>{web}},
        {"control characters are skipped", "a\x01b," + webID, QList<AData*>{web}},
        {"an empty text finds nothing", "", QList<AData*>{}},
        {"a huge text is refused", webID + "," + QByteArray(ProjectsClipboard::maximumIdentifiersSize, 'a'),
         std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clipboard->pastedObjects(withIdentifiers(c.text).get()), c.objects) << c.sentence;

    QMimeData plain;
    plain.setText(web->uniqueID());
    EXPECT_EQ(clipboard->pastedObjects(&plain), std::nullopt) << "a plain text is no copy of ours";
    EXPECT_FALSE(ProjectsClipboard::holdsIdentifiers(&plain));
    EXPECT_FALSE(ProjectsClipboard::holdsIdentifiers(nullptr));
}
