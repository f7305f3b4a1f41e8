#include "app/Classes/export/ExportViewController.h"

#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/export/ExportFormProcessor.h"
#include "app/Classes/export/ExportFormProtocol.h"
#include "app/Classes/export/ExportPreviewView.h"
#include "app/Classes/export/ExportTypes.h"
#include "app/Classes/export/ImportExportFormFactory.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/WarningAlert.h"
#include "Vellum/Form.h"
#include "Vellum/FormElementButton.h"
#include "VellumWidgets/FormElementViews.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

namespace {

const QString kPreviewFileName = QStringLiteral("_export_preview.html");
constexpr int kProgressSteps = 1000;

} // namespace

ExportViewController::ExportViewController(const ExportFormServices& services, AnalyticsTracker& analytics,
                                           std::shared_ptr<ExportFilePanels> panels)
    : m_services(services), m_analytics(analytics), m_panels(std::move(panels)),
      m_exportButton(FormViewFactory::shared()->button()), m_alert(std::make_unique<WarningAlert>()) {}

ExportViewController::~ExportViewController() = default;

QProgressBar* ExportViewController::previewProgressIndicator() const {
    return m_previewProgressIndicator;
}

QPushButton* ExportViewController::cancelButton() const {
    return m_cancelButton;
}

ExportPreviewView* ExportViewController::previewView() const {
    return m_previewView;
}

void ExportViewController::viewDidLoad() {
    ScreenViewController::viewDidLoad();
    // The export starts with the period the records screen shows.
    LocalPreferences& preferences = m_services.model.localPreferences();
    preferences.setExportStartDate(m_services.recordsFilter.startDate());
    preferences.setExportEndDate(m_services.recordsFilter.endDate());

    const ImportExportFormFactory factory(m_services);
    std::shared_ptr<Form> form = factory.optionsForm(ExportSettings(preferences).exportDocumentType());
    // A stored plug-in that is no longer installed shows the CSV options instead.
    if (!form)
        form = factory.optionsForm(ExportType{ExportType::Kind::csv, QString()});
    m_exportOptionsViewController = std::make_shared<FormViewController>(std::move(form), m_services.model);
    m_exportOptionsViewController->setHasStickyHeaders(true);
    QPointer<ExportViewController> self(this);
    m_exportOptionsViewController->addObserver(
        this,
        [self](EventProtocol*, const QVariant&) {
            if (!self)
                return;
            self->followOptionsWidth();
            self->updatePreview();
        },
        FormContainerViewController::Event::sizeChanged);
    m_exportOptionsViewController->addObserver(
        this,
        [self](EventProtocol*, const QVariant&) {
            if (self && self->m_optionsView && self->m_optionsView->window())
                self->m_optionsView->window()->close();
        },
        FormContainerViewController::Event::close);

    QWidget* root = ScreenView::widget(*this);
    root->setMinimumSize(minimumWidth, minimumHeight);
    m_optionsView = ScreenView::widget(*m_exportOptionsViewController);

    m_previewProgressIndicator = new QProgressBar(root);
    m_previewProgressIndicator->setRange(0, 0);
    m_previewProgressIndicator->setTextVisible(false);
    m_previewProgressIndicator->setFixedHeight(6);
    m_previewProgressIndicator->setVisible(false);
    // The progress row keeps its height while hidden, so the preview does not jump.
    QSizePolicy keptPolicy = m_previewProgressIndicator->sizePolicy();
    keptPolicy.setRetainSizeWhenHidden(true);
    m_previewProgressIndicator->setSizePolicy(keptPolicy);
    m_cancelButton = new QPushButton(localized(QStringLiteral("ExportCancelPreview")), root);
    m_cancelButton->setVisible(false);
    keptPolicy = m_cancelButton->sizePolicy();
    keptPolicy.setRetainSizeWhenHidden(true);
    m_cancelButton->setSizePolicy(keptPolicy);
    QObject::connect(m_cancelButton, &QPushButton::clicked, root, [self] {
        if (self && self->m_exportFormProcessor)
            self->m_exportFormProcessor->cancel();
    });

    m_exportButton->setTitle(localized(QStringLiteral("ExportStartButton")));
    m_exportButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->exportButtonClicked();
    });
    QWidget* buttonView = dynamic_cast<FormElementViews&>(*m_exportButton).view();

    m_previewView = new ExportPreviewView(root);

    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(8);
    progressRow->addWidget(m_previewProgressIndicator, 1, Qt::AlignVCenter);
    progressRow->addWidget(m_cancelButton);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 14, 20, 20);
    column->setSpacing(0);
    column->addLayout(progressRow);
    column->addSpacing(6);
    column->addWidget(m_previewView, 1);
    column->addSpacing(10);
    column->addWidget(buttonView, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_optionsView);
    layout->addLayout(column, 1);
    followOptionsWidth();
    root->installEventFilter(this);
}

bool ExportViewController::eventFilter(QObject* watched, QEvent* event) {
    // An Escape that the preview or the export button leaves alone closes the window, as it
    // does from the options.
    if (event->type() == QEvent::KeyPress && watched == dynamic_cast<QWidget*>(loadedView()) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_optionsView && m_optionsView->window()) {
        m_optionsView->window()->close();
        return true;
    }
    return ScreenViewController::eventFilter(watched, event);
}

void ExportViewController::viewDidAppear() {
    ScreenViewController::viewDidAppear();
    updatePreview();
}

void ExportViewController::followOptionsWidth() {
    if (m_optionsView && m_exportOptionsViewController)
        m_optionsView->setFixedWidth(int(m_exportOptionsViewController->view()->preferredSize().width()));
}

void ExportViewController::updatePreview() {
    const std::shared_ptr<Form> form =
        m_exportOptionsViewController ? m_exportOptionsViewController->currentForm() : nullptr;
    if (!form || !dynamic_cast<ExportFormProtocol*>(form.get()))
        return;
    showProgress(true);
    // The previous processor goes, and with it whatever its render still delivers.
    m_exportFormProcessor =
        std::make_shared<ExportFormProcessor>(form, m_services.model, m_analytics, *m_panels);
    QPointer<ExportViewController> self(this);
    m_exportFormProcessor->progressChanged = [self](double fraction) {
        if (!self || !self->m_previewProgressIndicator)
            return;
        self->m_previewProgressIndicator->setRange(0, kProgressSteps);
        self->m_previewProgressIndicator->setValue(int(qBound(0.0, fraction, 1.0) * kProgressSteps));
    };
    m_exportFormProcessor->render([self] {
        if (self)
            self->previewFinished();
    });
}

void ExportViewController::showProgress(bool running) {
    if (m_previewProgressIndicator) {
        m_previewProgressIndicator->setRange(0, 0);
        m_previewProgressIndicator->setVisible(running);
    }
    if (m_cancelButton)
        m_cancelButton->setVisible(running);
}

void ExportViewController::previewFinished() {
    showProgress(false);
    // After the render's own callback: the save renders anew and lets this processor go.
    if (std::exchange(m_exportWhenRendered, false))
        QTimer::singleShot(0, this, [this] { exportButtonClicked(); });
    const ExportFormProcessor* processor = m_exportFormProcessor.get();
    if (!processor || !processor->previewData() || !m_previewView)
        return;
    const QByteArray& data = *processor->previewData();
    if (processor->fileMimeType().contains(QLatin1String("pdf"))) {
        m_previewView->showPDF(data);
        return;
    }
    // The page is also kept as a file beside the store, where it can be opened elsewhere;
    // the preview shows it from memory, so a failed write costs only that file.
    QSaveFile file(QDir(CoreDataCoordinator::applicationSupportURL()).filePath(kPreviewFileName));
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size())
        file.commit();
    m_previewView->showHTML(data);
}

void ExportViewController::exportButtonClicked() {
    m_exportButton->setShowProgress(true);
    const std::shared_ptr<ExportFormProcessor> processor = m_exportFormProcessor;
    if (!processor) {
        saveFinished(std::nullopt);
        return;
    }
    // A click while the preview renders saves that render once it is there.
    if (processor->isRendering()) {
        m_exportWhenRendered = true;
        return;
    }
    QPointer<ExportViewController> self(this);
    processor->save([self](const std::optional<QString>& error) {
        if (!self)
            return;
        self->saveFinished(error);
        // The saved records may be billed now: the next export starts from the records as they are.
        if (!error)
            self->updatePreview();
    });
}

void ExportViewController::saveFinished(const std::optional<QString>& error) {
    m_exportButton->setShowProgress(false);
    if (!error)
        return;
    WarningAlert::Options options;
    options.window = m_optionsView ? m_optionsView->window() : nullptr;
    m_alert->show(localized(QStringLiteral("ExportFailedTitle")), QStringLiteral("WarningIcon"), *error,
                  localized(QStringLiteral("okButtonTitle")), options);
}
