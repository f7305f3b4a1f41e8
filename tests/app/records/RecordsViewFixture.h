#pragma once

#include "../model/RecordsFixture.h"

#include "../controls/SubtitleRecorder.h"

#include "app/Classes/controls/RecordsCell.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/records/RecordsViewController.h"
#include "app/Classes/tracking/AlertPresenter.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "platform/session/DockTile.h"
#include "platform/session/UserActivityMonitor.h"

#include "TestSupport.h"

#include <QtCore/QCoreApplication>

// The records screen over a real store and the fixture's records filter (March 2024 by day,
// with gaps), inside its side-pane container in an offscreen window of 900 × 700, with a
// time tracker that allows several timers. `made` counts the rows whose views were asked
// for since it was last cleared.
class RecordsViewFixture : public RecordsFixture {
protected:
    class QuietActivity : public UserActivityMonitor {
    public:
        std::optional<double> secondsSinceLastInput() override { return 0; }
    };
    class QuietDockTile : public DockTile {
    public:
        void setBadgeLabel(const std::optional<QString>&) override {}
    };
    class QuietAlerts : public AlertPresenter {
    public:
        void showAlert(const QString&, const QString&, const QString&, const QString&) override {}
    };

    class CountingScreen : public RecordsViewController {
    public:
        using RecordsViewController::RecordsViewController;
        QWidget* view(int row) override {
            made.append(row);
            return RecordsViewController::view(row);
        }
        QList<int> made;
    };

    void SetUp() override {
        RecordsFixture::SetUp();
        preferences().setShowRevenue(false);
        preferences().setRecordsGapCharts(false);
        preferences().setRecordsColumns(127);
        Preferences::fetch(*view)->setValue(QStringLiteral("allowMultipleTimers"), true);
        tracker = std::make_unique<TimeTracker>(*model, model->teamSession(), activity, dock, alerts);
        filter->setDateMode(CustomDateInterval::month);
        filter->updateDateRange();
    }
    void TearDown() override {
        sidebar.reset();
        screen.reset();
        tracker.reset();
        RecordsFixture::TearDown();
    }

    // Makes the screen and shows it, which lists the period's records.
    void show() {
        screen = std::make_shared<CountingScreen>(
            *model,
            RecordsViewController::Environment{*tracker, *filter, nullptr, nullptr,
                                               [this] { return lastURL; }, [this] { lastURL.reset(); }});
        sidebar = std::make_unique<SidebarViewController>(screen);
        sidebar->setSubtitleDelegate(&subtitles);
        QWidget* window = ScreenView::widget(*sidebar);
        window->resize(900, 700);
        window->show();
        sidebar->viewWillAppear();
        screen->viewWillAppear();
        sidebar->viewDidAppear();
        screen->viewDidAppear();
        QCoreApplication::processEvents();
    }
    // Waits for the debounced rebuild that follows a data, settings or filter change.
    bool listsUntil(const std::function<bool()>& done) { return TestSupport::waitUntil(done, 2000); }

    int rowOf(const RecordsListRow& wanted) const {
        const QList<RecordsListRow>& rows = screen->rows();
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i] == wanted)
                return int(i);
        return -1;
    }
    int rowOf(ATaskRecord* record) const { return rowOf(RecordsListRow(record)); }
    // The rows' records, in list order.
    QList<ATaskRecord*> listedRecords() const {
        QList<ATaskRecord*> found;
        for (const RecordsListRow& row : screen->rows())
            if (ATaskRecord* const* record = std::get_if<ATaskRecord*>(&row))
                found.append(*record);
        return found;
    }
    int firstGroupRow() const {
        const QList<RecordsListRow>& rows = screen->rows();
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (std::holds_alternative<std::shared_ptr<RecordGroup>>(rows[i]))
                return int(i);
        return -1;
    }
    RecordsCell* cellAt(int row) const {
        return dynamic_cast<RecordsCell*>(screen->tableViewView()->viewAtRow(row));
    }

    QuietActivity activity;
    QuietDockTile dock;
    QuietAlerts alerts;
    std::unique_ptr<TimeTracker> tracker;
    std::optional<QUrl> lastURL;
    SubtitleRecorder subtitles;
    std::shared_ptr<CountingScreen> screen;
    std::unique_ptr<SidebarViewController> sidebar;
};
