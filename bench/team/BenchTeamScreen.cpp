// The team screen in a shown window on the offscreen platform, for a team of 500 members
// whose assignment outline lists 2,000 team tasks: the first display (budget: under
// 100 ms) and the reload that a burst of member updates ends in (under 50 ms).

#include "LargeStore.h"

#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/OAuth2Handler.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "app/Classes/teamscreen/TeamViewController.h"
#include "platform/dispatch/ThreadArenas.h"

#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

namespace {

QTemporaryDir* g_home = nullptr;
constexpr int kMembers = 500;
constexpr int kProjects = 100;
constexpr int kTasksPerProject = 20;

class SubtitleSink : public QObject, public ScreenViewControllerSubtitleDelegate {
public:
    void subtitleChanged(const QString&) override {}
};

QList<TeamMember> members() {
    QList<TeamMember> list;
    for (int i = 0; i < kMembers; ++i)
        list.append(TeamMember(QStringLiteral("m-%1").arg(i), QStringLiteral("t-1"),
                               QStringLiteral("Member %1").arg(i),
                               QStringLiteral("member%1@example.org").arg(i), TeamMember::ActiveState::active,
                               i == 0 ? TeamMember::Role::admin : TeamMember::Role::user, std::nullopt, {},
                               QStringLiteral("0,28800,28800,28800,28800,28800,0"), i == 0, QString()));
    return list;
}

// The screen over a store of team projects, its members handed to the model as a fetch
// would; no request reaches a server.
struct Setting {
    Setting() : model(LargeStore::openModel(g_home->path())) {
        ModelEnvironment::setFormatter(&formatter);
        client = std::make_unique<APIClient>(
            QStringLiteral("http://127.0.0.1:9/"), model.get(), &model->teamSession(),
            std::make_unique<OAuth2Handler>(QStringLiteral("bench"), QString(),
                                            QStringLiteral("http://127.0.0.1:9/")));
        membersModel = std::make_unique<TeamMembersModel>(client.get(), &model->teamSession());
        membersModel->setMembers(members());
        model->teamSession().setMember(membersModel->members().first());
        model->teamSession().setTeamName(QStringLiteral("Crew"));
        screen = std::make_shared<TeamViewController>(TeamFormServices{
            *model, *client, model->teamSession(), *membersModel, formatter, nullptr, {}, {}});
        QWidget* window = ScreenView::widget(*screen);
        window->resize(1000, 800);
        window->show();
        screen->setSubtitleDelegate(&subtitles);
    }
    ~Setting() {
        screen.reset();
        ModelEnvironment::setFormatter(nullptr);
    }
    void display() {
        QApplication::processEvents();
        ScreenView::widget(*screen)->repaint();
    }

    WorldFormatter formatter;
    std::unique_ptr<DataModel> model;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<TeamMembersModel> membersModel;
    SubtitleSink subtitles;
    std::shared_ptr<TeamViewController> screen;
};

// The screen shown for the first time: the rows built and drawn, the outline of the
// team's 2,000 tasks built.
void BM_TeamScreenFirstShown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto setting = std::make_unique<Setting>();
        state.ResumeTiming();
        setting->screen->reloadMembers();
        setting->screen->viewDidAppear();
        setting->display();
        state.PauseTiming();
        setting.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TeamScreenFirstShown)->Unit(benchmark::kMillisecond)->Iterations(5);

// The reload that a burst of member updates ends in, once the 0.1 s debounce has passed.
void BM_TeamScreenReload(benchmark::State& state) {
    Setting setting;
    setting.screen->reloadMembers();
    setting.display();
    for (auto _ : state) {
        setting.screen->reloadMembers();
        setting.display();
    }
}
BENCHMARK(BM_TeamScreenReload)->Unit(benchmark::kMillisecond);

void buildStore() {
    auto model = LargeStore::openModel(g_home->path());
    for (int p = 0; p < kProjects; ++p) {
        Project* project = model->createProject(SourceType::team);
        project->setValue(QStringLiteral("name"), QStringLiteral("Project %1").arg(p));
        for (int t = 0; t < kTasksPerProject; ++t)
            model->createTask(project, TaskType::timed)
                ->setValue(QStringLiteral("name"), QStringLiteral("Task %1").arg(t));
    }
    LargeStore::saveOrReport(model->coreDataCoordinator().viewContext());
}

} // namespace

int main(int argc, char** argv) {
    limitThreadArenas();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    g_home = &home;
    buildStore();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
