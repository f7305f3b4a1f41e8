#include "PlinthWidgets/WarningAlert.h"
#include "PlinthWidgets/AlertUI.h"
#include "PlinthWidgets/ProgressAlert.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

namespace {

QPushButton* buttonTitled(QMessageBox* box, const QString& title) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == title)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

QMessageBox* visibleAlert() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

struct Answer {
    bool confirmed = false;
    int response = -1;
    int calls = 0;
};

WarningAlert::Completion recorder(Answer& answer) {
    return [&answer](bool confirmed, int response) { answer = {confirmed, response, answer.calls + 1}; };
}

class WarningAlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        window.show();
    }
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget))
                delete widget;
        }
    }
    QWidget window;
};

} // namespace

TEST_F(WarningAlertTest, EachButtonEndsTheAlertWithItsTagAfterAPause) {
    struct Case {
        const char* sentence;
        QString button;
        bool confirmed;
        int response;
    };
    const Case cases[] = {
        {"the default button confirms with 0", "OK", true, 0},
        {"the first extra button answers 1", "Merge", false, 1},
        {"the second extra button answers 2", "Replace", false, 2},
        {"the cancel button answers 9999", "Cancel", false, 9999},
    };
    for (const Case& c : cases) {
        WarningAlert alert;
        Answer answer;
        WarningAlert::Options options;
        options.cancelButtonTitle = QStringLiteral("Cancel");
        options.otherButtonTitles = {QStringLiteral("Merge"), QStringLiteral("Replace")};
        options.window = &window;
        alert.show(QStringLiteral("Restore?"), QString(), QStringLiteral("Pick one."), QStringLiteral("OK"),
                   options, recorder(answer));
        QMessageBox* box = alert.alert();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parentWidget(), &window) << c.sentence;
        EXPECT_EQ(box->text(), QStringLiteral("Restore?"));
        EXPECT_EQ(box->informativeText(), QStringLiteral("Pick one."));
        buttonTitled(box, c.button)->click();
        // Never inside the answer: the pause lets the alert leave the screen first.
        QCoreApplication::processEvents();
        EXPECT_EQ(answer.calls, 0) << c.sentence;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return answer.calls == 1; })) << c.sentence;
        EXPECT_EQ(answer.confirmed, c.confirmed) << c.sentence;
        EXPECT_EQ(answer.response, c.response) << c.sentence;
        EXPECT_EQ(alert.alert(), nullptr);
    }
}

// Its owner may free the alert object while the answer waits out its pause; the completion,
// which would free it once more, does not run then.
TEST_F(WarningAlertTest, AnAlertFreedBeforeItsAnswerIsDeliveredRunsNoCompletion) {
    for (const bool answeredAhead : {false, true}) {
        SCOPED_TRACE(answeredAhead ? "an answer given ahead" : "a button");
        auto* alert = new WarningAlert;
        Answer answer;
        if (answeredAhead)
            WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
        WarningAlert::Options options;
        options.window = &window;
        alert->show(QStringLiteral("Gone"), QString(), QString(), QStringLiteral("OK"), options,
                    recorder(answer));
        if (!answeredAhead)
            buttonTitled(alert->alert(), QStringLiteral("OK"))->click();
        delete alert;
        TestSupport::spinFor(600);
        EXPECT_EQ(answer.calls, 0);
    }
}

TEST_F(WarningAlertTest, ExtraButtonsWithActionsRunThemAndLeaveTheAlertOpen) {
    WarningAlert alert;
    Answer answer;
    int merges = 0;
    WarningAlert::Options options;
    options.otherButtonTitles = {QStringLiteral("Merge"), QStringLiteral("Later")};
    options.otherButtonActions = {[&] { ++merges; }};
    alert.show(QStringLiteral("Title"), QString(), QString(), QStringLiteral("OK"), options,
               recorder(answer));
    QMessageBox* box = alert.alert();
    buttonTitled(box, QStringLiteral("Merge"))->click();
    TestSupport::spinFor(400);
    EXPECT_EQ(merges, 1);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(answer.calls, 0);
    // Without an action of its own, an extra button ends the alert with its tag.
    buttonTitled(box, QStringLiteral("Later"))->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answer.calls == 1; }));
    EXPECT_EQ(answer.response, 2);
}

TEST_F(WarningAlertTest, AnAlertWithoutAWindowIsShownOnItsOwnAndAnswered) {
    window.hide();
    WarningAlert alert;
    Answer answer;
    alert.show(QStringLiteral("Title"), QString(), QString(), QStringLiteral("OK"), {}, recorder(answer));
    ASSERT_NE(alert.alert(), nullptr);
    EXPECT_EQ(alert.alert()->parentWidget(), nullptr);
    EXPECT_TRUE(alert.alert()->isVisible());
    buttonTitled(alert.alert(), QStringLiteral("OK"))->click();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return answer.calls == 1 && answer.confirmed; }));
}

TEST_F(WarningAlertTest, ASecondAlertOnTheSameObjectKeepsEachCompletion) {
    WarningAlert alert;
    Answer first, second;
    WarningAlert::Options options;
    options.cancelButtonTitle = QStringLiteral("Cancel");
    alert.show(QStringLiteral("First"), QString(), QString(), QStringLiteral("OK"), options, recorder(first));
    QMessageBox* firstBox = alert.alert();
    alert.show(QStringLiteral("Second"), QString(), QString(), QStringLiteral("OK"), options,
               recorder(second));
    QMessageBox* secondBox = alert.alert();
    ASSERT_NE(firstBox, secondBox);

    buttonTitled(secondBox, QStringLiteral("OK"))->click();
    buttonTitled(firstBox, QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first.calls == 1 && second.calls == 1; }));
    EXPECT_EQ(first.response, 9999);
    EXPECT_EQ(second.response, 0);
}

TEST_F(WarningAlertTest, AModalAlertReturnsAfterTheAnswer) {
    WarningAlert alert;
    Answer answer;
    WarningAlert::Options options;
    options.runModal = true;
    options.cancelButtonTitle = QStringLiteral("Cancel");
    QTimer::singleShot(0, [] { buttonTitled(visibleAlert(), QStringLiteral("Cancel"))->click(); });
    alert.show(QStringLiteral("Quit?"), QString(), QString(), QStringLiteral("Quit"), options,
               recorder(answer));
    EXPECT_EQ(answer.calls, 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answer.calls == 1; }));
    EXPECT_FALSE(answer.confirmed);
    EXPECT_EQ(answer.response, 9999);
}

TEST_F(WarningAlertTest, AnIconNameWithoutAnImageShowsTheApplicationIcon) {
    QPixmap appIcon(16, 16);
    appIcon.fill(Qt::red);
    QApplication::setWindowIcon(QIcon(appIcon));
    WarningAlert alert;
    alert.show(QStringLiteral("Title"), QStringLiteral("NoSuchIcon"), QString(), QStringLiteral("OK"));
    const QImage shown = alert.alert()->iconPixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    QApplication::setWindowIcon(QIcon());
}

TEST_F(WarningAlertTest, TheNextAnswerCanBeGivenAhead) {
    WarningAlert::answerNextWith(9999);
    WarningAlert alert;
    Answer answer;
    alert.show(QStringLiteral("Delete?"), QString(), QString(), QStringLiteral("Delete"), {},
               recorder(answer));
    EXPECT_EQ(visibleAlert(), nullptr);
    EXPECT_EQ(answer.calls, 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answer.calls == 1; }));
    EXPECT_EQ(answer.response, 9999);
    // Only the next one.
    alert.show(QStringLiteral("Delete?"), QString(), QString(), QStringLiteral("Delete"), {},
               recorder(answer));
    EXPECT_NE(visibleAlert(), nullptr);
}

TEST_F(WarningAlertTest, ShowAlertFromAnotherThreadReportsOnlyWhetherItWasConfirmed) {
    std::optional<bool> result;
    QThread* thread = QThread::create([&] {
        AlertUI::showAlert(QStringLiteral("Sync failed"), QStringLiteral("WarningIcon"),
                           QStringLiteral("Try again?"), QStringLiteral("Retry"), QStringLiteral("Cancel"),
                           [&](bool confirmed) {
                               EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
                               result = confirmed;
                           });
    });
    thread->start();
    thread->wait();
    delete thread;
    ASSERT_TRUE(TestSupport::waitUntil([] { return visibleAlert() != nullptr; }));
    QMessageBox* box = visibleAlert();
    EXPECT_EQ(box->parentWidget(), &window);
    buttonTitled(box, QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
}

TEST_F(WarningAlertTest, ProgressShowsDeterminateOrBusyAndClosingAnswersNothing) {
    int completions = 0;
    ProgressAlert* alert =
        ProgressAlert::show(QStringLiteral("Restoring"), QString(), QStringLiteral("Starting"),
                            QStringLiteral("Stop"), &window, [&] { ++completions; });
    QProgressBar* bar = alert->progressBar();
    EXPECT_EQ(bar->width(), 200);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(alert->isIndeterminate());
    EXPECT_EQ(bar->value(), 0);

    alert->update(QStringLiteral("Reading"), -1);
    EXPECT_TRUE(alert->isIndeterminate());
    EXPECT_EQ(alert->alert()->informativeText(), QStringLiteral("Reading"));
    alert->update(QStringLiteral("Still reading"), -1);
    EXPECT_TRUE(alert->isIndeterminate());
    alert->update(QStringLiteral("Writing"), 0.5);
    EXPECT_FALSE(alert->isIndeterminate());
    EXPECT_EQ(bar->value(), bar->maximum() / 2);
    EXPECT_TRUE(bar->isVisible());

    alert->close();
    EXPECT_EQ(visibleAlert(), nullptr);
    TestSupport::spinFor(400);
    EXPECT_EQ(completions, 0);
    delete alert;
}

TEST_F(WarningAlertTest, ProgressCompletionRunsWhenItsButtonEndsIt) {
    int completions = 0;
    ProgressAlert* alert = ProgressAlert::show(QStringLiteral("Restoring"), QString(), QString(),
                                               QStringLiteral("Stop"), &window, [&] { ++completions; });
    buttonTitled(alert->alert(), QStringLiteral("Stop"))->click();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return completions == 1; }));
    // The work may report progress until it has heard of the stop, after the alert is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    alert->update(QStringLiteral("Stopping"), 0.7);
    EXPECT_EQ(alert->progressBar()->value(), alert->progressBar()->maximum() * 7 / 10);
    delete alert;
    // Closing an alert that shows nothing does nothing.
    WarningAlert idle;
    idle.close();
}
