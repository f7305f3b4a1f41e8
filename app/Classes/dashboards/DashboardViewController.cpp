#include "app/Classes/dashboards/DashboardViewController.h"

#include "app/Classes/controls/ColoredView.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/controls/Theme.h"
#include "app/Classes/dashboards/CategoryDashboardModel.h"
#include "app/Classes/dashboards/DashboardMainView.h"
#include "app/Classes/dashboards/ProjectDashboardModel.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"
#include "Vellum/Form.h"
#include "Vellum/FormElementButton.h"
#include "VellumWidgets/FormElementViews.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtCore/QEvent>
#include <QtGui/QPalette>
#include <QtGui/QShortcut>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr double kFormWidth = 420;
constexpr double kInputSizeRatio = 0.5;

QWidget* elementView(FormElementButton& button) {
    auto* views = dynamic_cast<FormElementViews*>(&button);
    return views ? views->view() : nullptr;
}

// Keeps the dashboard over the whole of the container, above the empty form, and reports
// each new size as a layout pass.
class CoverFilter : public QObject {
public:
    CoverFilter(QWidget* container, QWidget* cover, std::function<void()> laidOut)
        : QObject(cover), m_cover(cover), m_laidOut(std::move(laidOut)) {
        container->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            m_cover->setGeometry(static_cast<QWidget*>(watched)->rect());
            m_cover->raise();
            m_laidOut();
        }
        return false;
    }

private:
    QWidget* m_cover;
    std::function<void()> m_laidOut;
};

} // namespace

DashboardViewController::DashboardViewController(AData* data, DataModel& model)
    : FormViewController(
          std::make_shared<Form>(std::nullopt, FormViewFactory::shared(), kFormWidth, kInputSizeRatio),
          model),
      m_data(data), m_dataModel(model), m_closeButton(FormViewFactory::shared()->button()) {}

DashboardViewController::~DashboardViewController() = default;

void DashboardViewController::viewDidLoad() {
    setNeedsEffectView(false);
    FormViewController::viewDidLoad();
    m_dataModel.addObserver(this, &DashboardViewController::refresh, DataModel::Event::preferencesChanged);
    // A record's change (its billing, its times, its deletion) is announced alone, and the
    // figures count records as much as tasks.
    for (DataModel::Event event :
         {DataModel::Event::projectsTasksChanged, DataModel::Event::taskRecordChanged})
        m_dataModel.addObserver(this, &DashboardViewController::refresh, event, kRefreshDelay);
    const bool showRevenue = m_dataModel.localPreferences().showRevenue();
    if (auto* category = dynamic_cast<ProjectCategory*>(m_data))
        m_model = std::make_unique<CategoryDashboardModel>(m_dataModel, *category, showRevenue);
    else if (auto* project = dynamic_cast<Project*>(m_data))
        m_model = std::make_unique<ProjectDashboardModel>(m_dataModel, *project, showRevenue);
    QWidget* container = ScreenView::widget(*this);
    container->setMinimumHeight(kMinimumHeight);
    m_hostView = new ColoredView(container);
    new CoverFilter(container, m_hostView, [this] { viewDidLayout(); });
    m_hostView->setGeometry(container->rect());
    if (!m_model)
        return;
    m_model->addObserver(this, &DashboardViewController::close, DashboardModelProtocol::Event::entityDeleted);
    m_model->addObserver(
        this, [this](EventProtocol*, const QVariant&) { showProblem(true); },
        DashboardModelProtocol::Event::computationFailed);
    m_model->addObserver(
        this, [this](EventProtocol*, const QVariant&) { showProblem(false); },
        DashboardModelProtocol::Event::dataChanged);
    m_mainView = new DashboardView::MainView(*m_model);
    m_problemLabel = new QLabel(localized(QStringLiteral("DashboardComputationFailedError")), m_hostView);
    m_problemLabel->setWordWrap(true);
    m_problemLabel->setContentsMargins(kCloseButtonMargin, kCloseButtonMargin, kCloseButtonMargin, 0);
    QPalette palette = m_problemLabel->palette();
    palette.setColor(QPalette::WindowText, NamedColors::named(QStringLiteral("formWarningColor")));
    m_problemLabel->setPalette(palette);
    m_problemLabel->hide();
    auto* layout = new QVBoxLayout(m_hostView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The button keeps a row of its own above the figures, which scroll under it otherwise.
    m_closeButton->setTitle(localized(QStringLiteral("closeButtonTitle")));
    if (QWidget* button = elementView(*m_closeButton)) {
        auto* bar = new QHBoxLayout;
        bar->setContentsMargins(kCloseButtonMargin, kCloseButtonMargin, kCloseButtonMargin, 0);
        bar->addStretch();
        bar->addWidget(button);
        layout->addLayout(bar);
    }
    layout->addWidget(m_problemLabel);
    layout->addWidget(m_mainView, 1);
    viewDidLayout();
    m_closeButton->setButtonClickedHandler(
        [self = QPointer<DashboardViewController>(this)](FormElementButton&) {
            if (self)
                self->close();
        });
    // Return closes the dashboard, as the window's default button would.
    m_returnShortcut = new QShortcut(QKeySequence(Qt::Key_Return), m_hostView);
    m_returnShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_returnShortcut, &QShortcut::activated, this, [this] { close(); });
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Enter), m_hostView);
    enter->setContext(Qt::WidgetWithChildrenShortcut);
    connect(enter, &QShortcut::activated, this, [this] { close(); });
}

void DashboardViewController::viewDidLayout() {
    FormViewController::viewDidLayout();
    if (!m_hostView)
        return;
    Theme::shared();
    m_hostView->setBackgroundColor(NamedColors::named(QStringLiteral("backgroundColor_macOS")));
}

void DashboardViewController::refresh() {
    if (m_model)
        m_model->setShowRevenue(m_dataModel.localPreferences().showRevenue());
}

void DashboardViewController::close() {
    performAction(Event::close);
}

void DashboardViewController::showProblem(bool shown) {
    if (m_problemLabel)
        m_problemLabel->setVisible(shown);
}
