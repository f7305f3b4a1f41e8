#include "../../model/ProjectsFixture.h"

#include "../../../VellumWidgets/WidgetInput.h"

#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/model/TeamSharing.h"
#include "app/Classes/projects/forms/ProjectForm.h"

#include "VellumWidgets/FormButton.h"
#include "VellumWidgets/FormMoneyInput.h"
#include "VellumWidgets/FormTextInput.h"
#include "VellumWidgets/FormViewFactory.h"
#include "VellumWidgets/LargerButton.h"

#include <QtWidgets/QLineEdit>

namespace {

// The application's container with its save recorded rather than scheduled.
class RecordingFormViewController : public FormViewController {
public:
    using FormViewController::FormViewController;
    QList<double> saves;

protected:
    void saveAfter(double seconds) override { saves.append(seconds); }
};

} // namespace

class ProjectFormWidgetsTest : public ProjectsFixture {};

TEST_F(ProjectFormWidgetsTest, theUserTypesANameAndARateAndReturnStoresTheProject) {
    TeamSharing sharing(*model, [](std::function<void()> completion) { completion(); });
    auto form = std::make_shared<ProjectForm>(*model, sharing, nullptr, FormViewFactory::shared(), nullptr);
    RecordingFormViewController container(form, *model);
    auto* pane = dynamic_cast<QWidget*>(container.view());
    ASSERT_TRUE(pane);
    const auto window = WidgetInput::windowWith(pane, QSize(480, 1200));
    pane->resize(460, 1180);
    QApplication::processEvents();

    QLineEdit* name = dynamic_cast<FormTextInput&>(form->nameElement()).textInput();
    QLineEdit* rate = dynamic_cast<FormMoneyInput&>(form->hourlyRateElement()).textInput();
    LargerButton* done = dynamic_cast<FormButton&>(form->doneButton()).button();
    ASSERT_TRUE(name->isVisible());
    ASSERT_TRUE(rate->isVisible());
    EXPECT_FALSE(done->isEnabled()) << "no name yet";

    WidgetInput::clickThroughWindow(name);
    WidgetInput::type(name, QStringLiteral("Garden"));
    rate->selectAll();
    WidgetInput::clickThroughWindow(rate);
    rate->selectAll();
    WidgetInput::type(rate, QStringLiteral("42.5"));
    // Within the name field's 0.3 s pause: leaving the field told the form of the name, so
    // Return in the rate finishes the form.
    WidgetInput::key(rate, Qt::Key_Return);

    Project* garden = fetch<Project>(
        *view, Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal, "Garden"));
    ASSERT_TRUE(garden);
    EXPECT_DOUBLE_EQ(garden->doubleValue(QStringLiteral("defaultHourlyRate")), 42.5);
    EXPECT_TRUE(events.contains(Event::projectsTasksChanged)) << "the container announced the new project";
    EXPECT_EQ(container.saves, QList<double>{5.0});
}
