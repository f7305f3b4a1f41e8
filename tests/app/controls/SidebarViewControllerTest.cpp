#include "../model/DataModelFixture.h"

#include "app/Classes/controls/CustomSplitViewController.h"
#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/controls/SidebarViewController.h"

#include "PlinthWidgets/WarningAlert.h"
#include "Vellum/Form.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormMoneyInputCore.h"
#include "Vellum/FormPopover.h"
#include "Vellum/FormResource.h"
#include "VellumWidgets/FormButton.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

using TestSupport::spinFor;
using TestSupport::waitUntil;

namespace {

// A 400-point editor with a name field and a done button that closes it, unless told to
// refuse as a form does with a validation error.
class EditorForm : public Form {
public:
    explicit EditorForm(bool withDefaultButton = true)
        : Form(QStringLiteral("Editor"), FormViewFactory::shared(), 400, 0.7) {
        name = viewFactory()->textInput();
        add(name);
        if (!withDefaultButton)
            return;
        auto done = viewFactory()->button();
        done->setTitle(QStringLiteral("Done"));
        done->setButtonClickedHandler([this](FormElementButton&) {
            ++saveAttempts;
            if (refuse) {
                addNotice(QStringLiteral("A name is needed"), RGBColor{});
                return;
            }
            performAction(Form::Event::close);
        });
        add(done);
        setDefaultButton(done);
    }
    void edit(const QString& text) {
        name->setValue(text);
        name->setHasChanges(true);
    }

    std::shared_ptr<FormElementTextInput> name;
    bool refuse = false;
    int saveAttempts = 0;
};

class MainScreen : public ScreenViewController {
public:
    void viewWillAppear() override { ++willAppear; }
    void viewDidAppear() override { ++didAppear; }
    int willAppear = 0;
    int didAppear = 0;
};

class SidebarViewControllerTest : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        sidebar = std::make_shared<SidebarViewController>(screen);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(ScreenView::widget(*sidebar));
        window.resize(1000, 600);
        window.show();
        sidebar->addObserver(
            &receiver, [this](EventProtocol*, const QVariant&) { ++closedEvents; },
            SidebarViewController::Event::sidebarClosed);
    }
    void TearDown() override {
        sidebar.reset();
        DataModelFixture::TearDown();
    }

    std::shared_ptr<FormViewController> editor(std::shared_ptr<EditorForm> form) {
        return std::make_shared<FormViewController>(std::move(form), *model);
    }
    void show(const std::shared_ptr<FormViewController>& controller, bool animated = true) {
        sidebar->showRightViewController(controller, animated, true, ScreenView::widget(*screen));
    }
    void showSettled(const std::shared_ptr<FormViewController>& controller) {
        show(controller);
        ASSERT_TRUE(waitUntil([&] { return !sidebar->isAnimating(); }));
    }
    int panes() const { return sidebar->splitViewController().itemCount(); }
    QWidget* rightPane() const { return sidebar->splitViewController().splitView()->widget(1); }

    QWidget window;
    std::shared_ptr<MainScreen> screen = std::make_shared<MainScreen>();
    std::shared_ptr<SidebarViewController> sidebar;
    QObject receiver;
    int closedEvents = 0;
};

} // namespace

TEST_F(SidebarViewControllerTest, slidesTheFirstFormInAndReplacesLaterOnesAtOnce) {
    const auto first = editor(std::make_shared<EditorForm>());
    const auto second = editor(std::make_shared<EditorForm>());
    show(first);
    EXPECT_TRUE(sidebar->isAnimating());
    EXPECT_EQ(panes(), 2);
    EXPECT_TRUE(first->hasStickyHeaders());
    EXPECT_TRUE(first->needsEffectView());

    show(second);
    EXPECT_EQ(sidebar->rightViewController(), first) << "a request during the slide is dropped";
    ASSERT_TRUE(waitUntil([&] { return !sidebar->isAnimating(); }));
    EXPECT_EQ(rightPane()->width(), 400) << "as wide as the form";

    show(second);
    EXPECT_FALSE(sidebar->isAnimating()) << "a replacement does not slide";
    EXPECT_EQ(sidebar->rightViewController(), second);
    EXPECT_EQ(panes(), 2);
    EXPECT_EQ(rightPane()->width(), 400);
    EXPECT_EQ(closedEvents, 0);
}

TEST_F(SidebarViewControllerTest, theDividerIsALineInThePalettesMidColour) {
    showSettled(editor(std::make_shared<EditorForm>()));
    QSplitter* split = sidebar->splitViewController().splitView();
    QSplitterHandle* handle = split->handle(1);
    ASSERT_TRUE(handle);
    const QRect line = handle->contentsRect();
    EXPECT_EQ(line.width(), 1);
    const QImage divider = handle->grab().toImage();
    ASSERT_FALSE(divider.isNull());
    EXPECT_EQ(divider.pixel(line.center()), split->palette().color(QPalette::Mid).rgb());
}

TEST_F(SidebarViewControllerTest, closingTheFormCollapsesThePaneAndSaysSoOnce) {
    const auto shown = editor(std::make_shared<EditorForm>());
    showSettled(shown);
    const int appeared = screen->didAppear;

    shown->currentForm()->performAction(Form::Event::close);
    EXPECT_TRUE(sidebar->isAnimating());
    show(editor(std::make_shared<EditorForm>()));
    EXPECT_EQ(sidebar->rightViewController(), shown) << "a request during the collapse is dropped";
    ASSERT_TRUE(waitUntil([&] { return !sidebar->isAnimating(); }));

    EXPECT_EQ(panes(), 1);
    EXPECT_EQ(sidebar->rightViewController(), nullptr);
    EXPECT_EQ(closedEvents, 1);
    EXPECT_EQ(screen->didAppear, appeared + 1) << "the main screen hears that it appears again";
    spinFor(50);
    EXPECT_EQ(closedEvents, 1);
}

TEST_F(SidebarViewControllerTest, aNarrowWindowShowsTheFormInAPopoverThatClosesWithoutTheEvent) {
    window.resize(600, 600); // below 300 for the screen plus 400 for the form
    const auto shown = editor(std::make_shared<EditorForm>());
    show(shown);
    EXPECT_FALSE(sidebar->isAnimating());
    EXPECT_EQ(panes(), 1);
    FormPopover* popover = sidebar->activePopover();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->contentViewController(), shown);
    EXPECT_TRUE(popover->isImportant());
    EXPECT_EQ(popover->preferredEdge(), PopoverEdge::maxX);
    EXPECT_FALSE(shown->hasStickyHeaders());

    window.resize(1000, 600);
    spinFor(10);
    EXPECT_EQ(panes(), 1) << "a wider window moves it into a pane only on the next request";

    shown->currentForm()->performAction(Form::Event::close);
    EXPECT_FALSE(sidebar->activePopover());
    EXPECT_EQ(sidebar->rightViewController(), nullptr);
    spinFor(50);
    EXPECT_EQ(closedEvents, 0);
}

TEST_F(SidebarViewControllerTest, asksAboutUnsavedChangesOnlyWithADefaultButtonAndChanges) {
    struct Case {
        const char* sentence;
        bool defaultButton;
        bool changes;
        bool asked;
    };
    const Case cases[] = {
        {"a default button and changes ask", true, true, true},
        {"no changes replace silently", true, false, false},
        {"no default button replaces silently", false, true, false},
    };
    for (const Case& c : cases) {
        auto form = std::make_shared<EditorForm>(c.defaultButton);
        const auto old = editor(form);
        showSettled(old);
        if (c.changes)
            form->edit(QStringLiteral("Unsaved"));
        if (c.asked)
            WarningAlert::answerNextWith(WarningAlert::cancelButtonTag); // discard
        const auto next = editor(std::make_shared<EditorForm>());
        show(next);
        if (!c.asked) {
            EXPECT_EQ(sidebar->rightViewController(), next) << c.sentence;
            continue;
        }
        EXPECT_EQ(sidebar->rightViewController(), old)
            << c.sentence << ": the old form stays until the answer";
        EXPECT_TRUE(waitUntil([&] { return sidebar->rightViewController() == next; })) << c.sentence;
        EXPECT_EQ(form->saveAttempts, 0) << c.sentence << ": discarding saves nothing";
        EXPECT_EQ(panes(), 2) << c.sentence;
    }
    EXPECT_EQ(closedEvents, 0);
}

TEST_F(SidebarViewControllerTest, savingFromTheQuestionKeepsThePaneOpenForTheNextForm) {
    auto form = std::make_shared<EditorForm>();
    const auto old = editor(form);
    showSettled(old);
    form->edit(QStringLiteral("Renamed"));
    WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
    const auto next = editor(std::make_shared<EditorForm>());
    show(next);

    ASSERT_TRUE(waitUntil([&] { return sidebar->rightViewController() == next; }));
    EXPECT_EQ(form->saveAttempts, 1);
    EXPECT_EQ(panes(), 2);
    spinFor(300);
    EXPECT_EQ(closedEvents, 0) << "the saved form's close did not collapse the pane";
}

TEST_F(SidebarViewControllerTest, aSaveThatTheFormRefusesKeepsTheFormAndItsEdits) {
    auto form = std::make_shared<EditorForm>();
    const auto old = editor(form);
    showSettled(old);
    form->edit(QStringLiteral("Half done"));
    form->refuse = true;
    WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
    show(editor(std::make_shared<EditorForm>()));
    ASSERT_TRUE(waitUntil([&] { return form->saveAttempts == 1; }));
    spinFor(600); // past the pause before a new form would come

    EXPECT_EQ(sidebar->rightViewController(), old);
    EXPECT_EQ(form->name->value(), QStringLiteral("Half done"));
    EXPECT_EQ(form->noticeElements().size(), 1) << "the form's own message shows";

    // Closing the kept form later collapses the pane as usual.
    old->currentForm()->performAction(Form::Event::close);
    ASSERT_TRUE(waitUntil([&] { return closedEvents == 1; }));
    EXPECT_EQ(panes(), 1);
    EXPECT_EQ(sidebar->rightViewController(), nullptr);
}

TEST_F(SidebarViewControllerTest, savingFromTheQuestionWhileAFieldCannotBeReadKeepsTheFormAndNamesTheField) {
    auto form = std::make_shared<EditorForm>();
    const auto rate = form->viewFactory()->moneyInput();
    rate->setLabel(QStringLiteral("Hourly rate"));
    form->insert(rate, 1);
    const auto old = editor(form);
    showSettled(old);
    auto& typed = dynamic_cast<FormMoneyInputCore&>(*rate);
    typed.textDidChange(QStringLiteral("abc"));
    QPushButton* done = std::dynamic_pointer_cast<FormButton>(form->defaultButton())->button();
    EXPECT_FALSE(done->isEnabled()) << "Done shows disabled";

    WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
    show(editor(std::make_shared<EditorForm>()));
    spinFor(600); // past the pause before a new form would come
    EXPECT_EQ(sidebar->rightViewController(), old);
    EXPECT_EQ(form->saveAttempts, 0) << "the last readable rate is not saved in place of the text";
    EXPECT_EQ(typed.text(), QStringLiteral("abc"));
    ASSERT_EQ(form->noticeElements().size(), 1);
    EXPECT_EQ(dynamic_cast<FormElementHintText&>(*form->noticeElements().first()).value(),
              FormResource::localized(QStringLiteral("FormInvalidElementError"))
                  .arg(QStringLiteral("Hourly rate")));

    typed.textDidChange(QStringLiteral("95"));
    EXPECT_TRUE(done->isEnabled());
    EXPECT_TRUE(form->noticeElements().isEmpty());
}

TEST_F(SidebarViewControllerTest, aFormHandedOverBeforeTheViewLoadedWaitsForTheNextRequest) {
    auto main = std::make_shared<MainScreen>();
    SidebarViewController unloaded(main);
    const auto shown = editor(std::make_shared<EditorForm>());
    unloaded.showRightViewController(shown, true, true, nullptr);
    EXPECT_EQ(unloaded.rightViewController(), shown);
    EXPECT_FALSE(unloaded.isViewLoaded());
    EXPECT_EQ(main->sidebarViewController(), &unloaded);
}
