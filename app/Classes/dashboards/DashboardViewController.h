#pragma once

#include "app/Classes/controls/FormViewController.h"

#include <QtCore/QPointer>

#include <memory>

class AData;
class ColoredView;
class DashboardModelProtocol;
class DataModel;
class FormElementButton;
class QLabel;
class QShortcut;

namespace DashboardView {
class MainView;
}

// The dashboard of one project or category in the main window's right pane: the model of
// its kind, the main view under a row with the close button at its right. It follows
// the per-device time/revenue choice when the data model announces changed preferences, and
// changed projects and tasks (debounced by 0.1 s); it closes when its entity is deleted,
// and shows a notice above the figures while they cannot be computed.
class DashboardViewController : public FormViewController {
public:
    static constexpr double kRefreshDelay = 0.1;
    static constexpr int kMinimumHeight = 500;
    static constexpr int kCloseButtonMargin = 20;

    // `data` is a Project or a ProjectCategory; anything else gives an empty screen.
    DashboardViewController(AData* data, DataModel& model);
    ~DashboardViewController() override;

    void viewDidLoad() override;
    void viewDidLayout() override;

    DashboardModelProtocol* model() const { return m_model.get(); }
    DashboardView::MainView* mainView() const { return m_mainView; }
    ColoredView* hostView() const { return m_hostView; }
    FormElementButton& closeButton() const { return *m_closeButton; }
    // Shown while the last computation could not run.
    QLabel* problemLabel() const { return m_problemLabel; }
    // Writes the per-device time/revenue choice to the model, which recomputes.
    void refresh();

private:
    void close();
    void showProblem(bool shown);

    AData* m_data;
    DataModel& m_dataModel;
    std::unique_ptr<DashboardModelProtocol> m_model;
    std::shared_ptr<FormElementButton> m_closeButton;
    QPointer<ColoredView> m_hostView;
    DashboardView::MainView* m_mainView = nullptr;
    QLabel* m_problemLabel = nullptr;
    QPointer<QShortcut> m_returnShortcut;
};
