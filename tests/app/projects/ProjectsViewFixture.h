#pragma once

#include "../controls/SubtitleRecorder.h"
#include "../model/ProjectsFixture.h"

#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/TeamSharing.h"
#include "app/Classes/projects/ProjectsCell.h"
#include "app/Classes/projects/ProjectsViewController.h"
#include "app/Classes/tracking/AlertPresenter.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "app/SharedClasses/NotificationController.h"
#include "platform/session/DockTile.h"
#include "platform/session/UserActivityMonitor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>

// The projects screen over a real store, inside its side-pane container, shown in an
// offscreen window of 900 × 700 with a time tracker (several timers allowed) and the links
// the test hands it; the tracker's alerts are only recorded.
class ProjectsViewFixture : public ProjectsFixture {
protected:
    class QuietActivity : public UserActivityMonitor {
    public:
        std::optional<double> secondsSinceLastInput() override { return 0; }
    };
    class QuietDockTile : public DockTile {
    public:
        void setBadgeLabel(const std::optional<QString>&) override {}
    };
    class RecordingAlerts : public AlertPresenter {
    public:
        void showAlert(const QString& title, const QString&, const QString&, const QString&) override {
            shown.append(title);
        }
        QStringList shown;
    };

    void SetUp() override {
        ProjectsFixture::SetUp();
        NotificationController::resetForTesting();
        preferences().setNoteDialogOption(3);
        preferences().setShowRevenue(false);
        Preferences::fetch(*view)->setValue(QStringLiteral("allowMultipleTimers"), true);
        tracker = std::make_unique<TimeTracker>(*model, model->teamSession(), activity, dock, alerts);
        sharing = std::make_unique<TeamSharing>(*model, [](std::function<void()> done) { done(); });
    }
    void TearDown() override {
        sidebar.reset();
        screen.reset();
        sharing.reset();
        tracker.reset();
        NotificationController::resetForTesting();
        ProjectsFixture::TearDown();
    }

    // Makes the screen and shows it, which lists the outline.
    void show() {
        screen = std::make_shared<ProjectsViewController>(
            *model, ProjectsViewController::Environment{*tracker,
                                                        *sharing,
                                                        nullptr,
                                                        [this] { return lastURL; },
                                                        [this] { lastURL.reset(); },
                                                        nullptr,
                                                        {},
                                                        recordsFilter,
                                                        showRecords,
                                                        {}});
        sidebar = std::make_unique<SidebarViewController>(screen);
        sidebar->setSubtitleDelegate(&subtitles);
        QWidget* window = ScreenView::widget(*sidebar);
        window->resize(900, 700);
        window->show();
        // As the main window does: the container and then its screen.
        sidebar->viewWillAppear();
        screen->viewWillAppear();
        sidebar->viewDidAppear();
        screen->viewDidAppear();
        QCoreApplication::processEvents();
    }

    int rowOf(const AData* object) const {
        const QList<OutlineRow>& rows = screen->outlineRows();
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (const auto* data = std::get_if<AData*>(&rows[i]); data && *data == object)
                return int(i);
        return -1;
    }
    ProjectsCell* cellAt(int row) const {
        return dynamic_cast<ProjectsCell*>(screen->tableViewView()->viewAtRow(row));
    }
    // The names of the outline's stored objects, in order; "+" for a completed-items row.
    QStringList listed() const {
        QStringList names;
        for (const OutlineRow& row : screen->outlineRows()) {
            if (const auto* data = std::get_if<AData*>(&row))
                names << (*data)->name();
            else if (std::holds_alternative<ExpandCellData>(row))
                names << QStringLiteral("+");
        }
        return names;
    }

    QuietActivity activity;
    QuietDockTile dock;
    RecordingAlerts alerts;
    std::unique_ptr<TimeTracker> tracker;
    std::unique_ptr<TeamSharing> sharing;
    std::optional<QUrl> lastURL;
    // What "Show times" fills and calls; none: the command is not offered.
    RecordsFilterModel* recordsFilter = nullptr;
    std::function<void()> showRecords;
    SubtitleRecorder subtitles;
    std::shared_ptr<ProjectsViewController> screen;
    std::unique_ptr<SidebarViewController> sidebar;
};
