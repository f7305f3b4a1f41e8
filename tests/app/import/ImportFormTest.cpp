#include "ImportFixture.h"

#include "app/Classes/import/CSVImporter.h"
#include "app/Classes/import/ImportForm.h"

#include "Plinth/Localization.h"
#include "Vellum/FormButtonCore.h"
#include "Vellum/FormDropDownCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/HeadlessFormViewFactory.h"

#include <QtCore/QFile>

class ImportFormTest : public ImportFixture {
protected:
    std::unique_ptr<ImportForm> makeForm() {
        auto form = std::make_unique<ImportForm>(model(), world->syncController(), world->analyticsTracker(),
                                                 HeadlessFormViewFactory::shared());
        form->addObserver(
            &receiver, [this](EventProtocol*, const QVariant&) { ++closed; }, Form::Event::close);
        return form;
    }
    static QStringList noticeTexts(const Form& form) {
        QStringList texts;
        for (const auto& notice : form.noticeElements())
            if (auto* hint = dynamic_cast<FormElementHintText*>(notice.get()))
                texts.append(hint->value());
        return texts;
    }
    int closed = 0;
};

TEST_F(ImportFormTest, offersTheImportersThereAreAndExplainsTheChosenOperation) {
    const auto form = makeForm();
    QStringList values;
    for (const FormItem& item : form->importFromInput().items())
        values.append(item.value());
    EXPECT_EQ(values, (QStringList{"csv", "velt1", "velt2", "velt3", "timings", "mite"}));
    EXPECT_EQ(model().localPreferences().importDocumentType(), QStringLiteral("csv"));
    EXPECT_EQ(form->elements().last().get(), &form->importButton());
    EXPECT_EQ(form->defaultButton().get(), &form->importButton());

    dynamic_cast<FormDropDownCore&>(form->importFromInput()).choose(3);
    EXPECT_EQ(model().localPreferences().importDocumentType(), QStringLiteral("velt3"));
    const QString explanation =
        localized(QStringLiteral("ImportInformativeTextVelt3")) + QStringLiteral("\n\n");
    const struct {
        qsizetype operation;
        QString warningKey;
    } cases[] = {{1, QStringLiteral("ImportWarningReplaceData")},
                 {0, QStringLiteral("ImportWarningMergeData")}};
    for (const auto& c : cases) {
        dynamic_cast<FormDropDownCore&>(form->importOperationInput()).choose(c.operation);
        EXPECT_EQ(form->importInformativeText().value(), explanation + localized(c.warningKey))
            << c.operation;
    }
}

TEST_F(ImportFormTest, replacingThroughTheFormImportsTheChosenBackupAndCloses) {
    Project* kept = model().createProject(SourceType::local);
    kept->setValue(QStringLiteral("name"), QStringLiteral("In the backup"));
    const QString path = backup(QStringLiteral("chosen.data"));
    Project* later = model().createProject(SourceType::local);
    later->setValue(QStringLiteral("name"), QStringLiteral("Made later"));
    save();
    world->analyticsTracker().setTrackingEnabled(true);

    model().localPreferences().setImportDocumentType(QStringLiteral("velt3"));
    const auto form = makeForm();
    form->setFileChooser([&] { return std::optional(path); });
    dynamic_cast<FormDropDownCore&>(form->importOperationInput()).choose(1);
    dynamic_cast<FormButtonCore&>(form->importButton()).click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closed == 1; }, 20000));
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("In the backup")});
    EXPECT_TRUE(sent.contains(QStringLiteral("macOS/import/velt3")));
    EXPECT_TRUE(noticeTexts(*form).isEmpty());
}

TEST_F(ImportFormTest, aFileThatIsNoBackupIsRefusedOnTheFormAndACancelledChoiceDoesNothing) {
    const QString text = home.filePath(QStringLiteral("notes.data"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a store");
    file.close();
    model().localPreferences().setImportDocumentType(QStringLiteral("velt2"));
    const auto form = makeForm();
    const struct {
        const char* sentence;
        std::optional<QString> path;
        QStringList notices;
    } cases[] = {
        {"cancelled", std::nullopt, {}},
        {"no backup",
         text,
         {localized(QStringLiteral("ImportFailedMessage")) + QStringLiteral(": ") +
          localized(QStringLiteral("BackupImportNotABackup")) + QStringLiteral(" (notes.data)")}},
    };
    for (const auto& c : cases) {
        form->setFileChooser([&] { return c.path; });
        dynamic_cast<FormButtonCore&>(form->importButton()).click();
        EXPECT_EQ(noticeTexts(*form), c.notices) << c.sentence;
    }
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(done.isEmpty());
}

TEST_F(ImportFormTest, anImportThatFailsOnceStartedEndsWithItsReasonOnTheFormAndKeepsTheData) {
    makeTask(QStringLiteral("Kept"), QStringLiteral("Work"));
    save();
    const QString broken = home.filePath(QStringLiteral("mite.xml"));
    ASSERT_TRUE(TestSupport::writeFile(broken, "<?xml version=\"1.0\"?><account><customer><id>1</id>"));
    model().localPreferences().setImportDocumentType(QStringLiteral("mite"));
    const auto form = makeForm();
    form->setFileChooser([&] { return std::optional(broken); });
    dynamic_cast<FormDropDownCore&>(form->importOperationInput()).choose(1);
    dynamic_cast<FormButtonCore&>(form->importButton()).click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !done.isEmpty(); }, 20000));
    EXPECT_EQ(syncFinished, 1) << "the spinner stops";
    EXPECT_EQ(closed, 0);
    const QStringList notices = noticeTexts(*form);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().startsWith(localized(QStringLiteral("ImportFailedMessage"))))
        << notices.first().toStdString();
    EXPECT_TRUE(notices.first().contains(QStringLiteral("line 1"))) << notices.first().toStdString();
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Kept")});
}

TEST_F(ImportFormTest, AChosenCSVFileGoesToTheColumnDialogWhichStartsTheImport) {
    const QString path = home.filePath(QStringLiteral("hours.csv"));
    ASSERT_TRUE(TestSupport::writeFile(path, "project,date\nWeb,2024-03-18\n"));
    world->analyticsTracker().setTrackingEnabled(true);
    const auto form = makeForm();
    std::shared_ptr<CSVImporter> handed;
    std::optional<bool> replacing;
    form->setFileChooser([&] { return std::optional(path); });
    form->setCSVDialogPresenter([&](const std::shared_ptr<CSVImporter>& importer, bool replace) {
        handed = importer;
        replacing = replace;
    });
    dynamic_cast<FormDropDownCore&>(form->importOperationInput()).choose(1);
    dynamic_cast<FormButtonCore&>(form->importButton()).click();
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->csvData(), QStringLiteral("project,date\nWeb,2024-03-18\n"));
    EXPECT_EQ(replacing, true);
    EXPECT_TRUE(sent.contains(QStringLiteral("macOS/import/csv")));
    EXPECT_TRUE(done.isEmpty()) << "the dialog starts the import, not the form";
    EXPECT_EQ(closed, 0);
}
