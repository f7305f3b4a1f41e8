#include "VellumWidgets/FormViewRenderer.h"

#include "WidgetInput.h"

#include "support/TestSupport.h"
#include "Vellum/Form.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementButtonSelection.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDatePicker.h"
#include "Vellum/FormElementDistanceInput.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementLayout.h"
#include "Vellum/FormElementMoneyInput.h"
#include "Vellum/FormElementMultilineTextInput.h"
#include "Vellum/FormElementNumberInput.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormHotKeyInputCore.h"
#include "Vellum/FormRadioButtonCore.h"
#include "Vellum/FormRenderViewController.h"
#include "Vellum/FormResource.h"
#include "VellumWidgets/ElidedLabel.h"
#include "VellumWidgets/FormButton.h"
#include "VellumWidgets/FormButtonSelection.h"
#include "VellumWidgets/FormCheckBox.h"
#include "VellumWidgets/FormDatePicker.h"
#include "VellumWidgets/FormDistanceInput.h"
#include "VellumWidgets/FormDropDown.h"
#include "VellumWidgets/FormDurationInput.h"
#include "VellumWidgets/FormElementViews.h"
#include "VellumWidgets/FormHotKeyInput.h"
#include "VellumWidgets/FormMoneyInput.h"
#include "VellumWidgets/FormMultilineTextInput.h"
#include "VellumWidgets/FormNumberInput.h"
#include "VellumWidgets/FormRadioButton.h"
#include "VellumWidgets/FormRenderViewWidget.h"
#include "VellumWidgets/FormTextInput.h"
#include "VellumWidgets/FormTitle.h"
#include "VellumWidgets/FormViewFactory.h"

#include <gtest/gtest.h>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QToolButton>

#include <cmath>

using TestSupport::waitUntil;

namespace {

class TaskForm : public Form {
public:
    explicit TaskForm(Layout layout = Layout::leftHeaders)
        : Form(QStringLiteral("Task"), FormViewFactory::shared(), 500, 0.7), m_layout(layout) {
        setSubtitle(QStringLiteral("Design"));
        name = input(QStringLiteral("Name"));
        add(viewFactory()->separator());
        auto hidden = input(QStringLiteral("Hidden"));
        hidden->setHidden(true);
        add(viewFactory()->separator());
        email = input(QStringLiteral("Email"));
        email->setType(TextInputType::email);
        email->setPlaceholder(QStringLiteral("name@example.org"));
        save = viewFactory()->button();
        save->setTitle(QStringLiteral("Save"));
        add(save);
        setDefaultButton(save);
    }
    Layout layout() const override { return m_layout; }

    std::shared_ptr<FormElementTextInput> name, email;
    std::shared_ptr<FormElementButton> save;

private:
    std::shared_ptr<FormElementTextInput> input(const QString& label) {
        auto element = viewFactory()->textInput();
        element->setLabel(label);
        add(element);
        return element;
    }
    const Layout m_layout;
};

QWidget* viewOf(const FormElement& element) {
    return dynamic_cast<const FormElementViews&>(element).view();
}

QRect pixels(const QRectF& r) {
    return QRect(int(std::lround(r.x())), int(std::lround(r.y())), int(std::lround(r.width())),
                 int(std::lround(r.height())));
}

FormElementLayout::SizeHint hintOf(const QWidget* widget, double baseline) {
    const QSize size = FormElementViews::sizeHintOf(widget);
    return {double(size.width()), double(size.height()), baseline};
}

// A render controller whose view stands in a window of its own, 500 wide.
struct Shown {
    explicit Shown(std::shared_ptr<Form> form, bool sticky = false) : controller(std::move(form), false) {
        controller.setHasStickyHeaders(sticky);
        view = dynamic_cast<FormRenderViewWidget*>(controller.view());
        window.resize(500, 600);
        view->setParent(&window);
        view->setGeometry(0, 0, 500, 600);
        window.show();
    }
    FormRenderViewController controller;
    QWidget window;
    FormRenderViewWidget* view = nullptr;
};

// The widget that Tab moves the focus to from `widget`.
QWidget* nextTabStop(QWidget* widget) {
    QWidget* next = widget->nextInFocusChain();
    while (next != widget &&
           !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    return next;
}

} // namespace

TEST(FormViewRenderer, placesEveryWidgetWhereTheLayoutFunctionPutsIt) {
    auto form = std::make_shared<TaskForm>();
    form->addNotice(QStringLiteral("Unsaved [changes](https://example.org)"), RGBColor::fromHex(0xE80C7A));
    Shown shown(form);
    const FormViewRenderer& renderer = *shown.view->renderer();

    // Title, subtitle and separator, then the notice, the name, one separator for the two, the
    // email and the button: the hidden input is left out and its view given back.
    const auto laidOut = renderer.titleElements() + renderer.renderedElements();
    ASSERT_EQ(laidOut.size(), 8);
    EXPECT_EQ(dynamic_cast<FormTitle&>(*laidOut[0]).textField()->text(), "Task");
    EXPECT_EQ(dynamic_cast<FormTitle&>(*laidOut[1]).textField()->text(), "Design");
    EXPECT_EQ(laidOut[4], form->name);
    EXPECT_TRUE(dynamic_cast<FormElementSeparator*>(laidOut[5].get()));
    EXPECT_EQ(laidOut[6], form->email);
    EXPECT_EQ(viewOf(*form->elements()[2])->parentWidget(), nullptr);

    QList<FormElementLayout::Item> items;
    for (const auto& element : laidOut) {
        const auto& views = dynamic_cast<const FormElementViews&>(*element);
        const ElidedLabel* label = renderer.labelOf(*element);
        FormElementLayout::Item item;
        item.kind = element->layoutKind();
        item.labelIsEmpty = element->label().isEmpty();
        item.label = hintOf(label, FormElementViews::centredBaseline(label, label->sizeHint().height()));
        if (element->layoutKind() == FormLayoutKind::separator) {
            EXPECT_EQ(FormElementViews::sizeHintOf(views.view()).height(), 15);
        }
        item.view = hintOf(views.view(), views.firstBaseline());
        if (views.view()->hasHeightForWidth())
            item.heightForWidth = [w = views.view()](double width) {
                return double(w->heightForWidth(int(width)));
            };
        items.append(item);
    }
    const auto expected = FormElementLayout::leftHeaders(items, 500, 0.7);
    for (qsizetype i = 0; i < laidOut.size(); ++i) {
        EXPECT_EQ(viewOf(*laidOut[i])->geometry(), pixels(expected.placements[i].view)) << "element " << i;
        EXPECT_EQ(viewOf(*laidOut[i])->parentWidget(), shown.view->contentView());
        const ElidedLabel* label = renderer.labelOf(*laidOut[i]);
        EXPECT_EQ(label->isVisibleTo(shown.view), expected.placements[i].label.has_value()) << "label " << i;
        if (expected.placements[i].label) {
            EXPECT_EQ(label->geometry(), pixels(*expected.placements[i].label)) << "label " << i;
        }
    }
    // The input column: 0.7 of 500, 20 from the right; the label from 20 to 10 left of it.
    EXPECT_EQ(viewOf(*form->name)->geometry().x(), 130);
    EXPECT_EQ(viewOf(*form->name)->geometry().width(), 350);
    EXPECT_EQ(renderer.labelOf(*form->name)->text(), "Name");
    EXPECT_EQ(renderer.labelOf(*form->name)->geometry().right(), 130 - 10 - 1);
    EXPECT_EQ(shown.view->heightForWidth(500), int(std::ceil(expected.height)));
}

TEST(FormViewRenderer, stickyHeadersShowTheButtonsBesideTheTitleAndScrollTheRest) {
    auto form = std::make_shared<TaskForm>();
    Shown shown(form, true);
    const FormViewRenderer& renderer = *shown.view->renderer();
    const auto* save = dynamic_cast<FormButton*>(form->save.get());
    const auto* cancel = dynamic_cast<FormButton*>(form->cancelButton().get());

    EXPECT_FALSE(renderer.renderedElements().contains(form->save));
    EXPECT_EQ(save->button()->parentWidget(), shown.view->contentView());
    EXPECT_EQ(save->button()->geometry().right(), 500 - 20 - 1);
    EXPECT_EQ(cancel->button()->geometry().right(), save->button()->geometry().left() - 10 - 1);
    const QWidget* title = viewOf(*renderer.titleElements().first());
    EXPECT_EQ(title->geometry().topLeft(), QPoint(20, 16));
    EXPECT_EQ(title->geometry().right(), cancel->button()->geometry().left() - 10 - 1);
    EXPECT_EQ(viewOf(*form->name)->parentWidget(), renderer.scrollView()->widget());
    EXPECT_EQ(renderer.scrollView()->geometry().top(),
              viewOf(*renderer.titleElements().last())->geometry().bottom() + 1);

    // Without a title there is no header; the default button stays among the elements.
    form->setTitle(std::nullopt);
    shown.controller.render();
    EXPECT_TRUE(renderer.titleElements().isEmpty());
    EXPECT_EQ(renderer.scrollView()->geometry().top(), 8);
    EXPECT_TRUE(renderer.renderedElements().contains(form->save));
    EXPECT_EQ(save->button()->parentWidget(), save->container());
    EXPECT_TRUE(save->button()->isVisibleTo(shown.view));

    // Without a default button the button goes back to its own element, among the others.
    form->setDefaultButton(nullptr);
    form->setNeedsRender(true);
    shown.controller.render();
    EXPECT_EQ(save->button()->parentWidget(), save->container());
    EXPECT_TRUE(renderer.renderedElements().contains(form->save));
}

TEST(FormViewRenderer, typingMarksChangesAndReturnRunsEnterPressedAndTheDefaultButton) {
    auto form = std::make_shared<TaskForm>();
    Shown shown(form);
    int enters = 0, saves = 0;
    form->name->setEnterPressed([&](FormElementTextInput&) { ++enters; });
    form->save->setButtonClickedHandler([&](FormElementButton&) { ++saves; });
    // As the program's forms do: the button waits for a name, which the form hears of only
    // after the typing pauses; a Return typed before then still counts.
    form->save->setEnabled(false);
    form->name->setValueChanged(
        [&](FormElement&) { form->save->setEnabled(!form->name->value().isEmpty()); });
    shown.controller.viewDidLayout();
    auto* field = dynamic_cast<FormTextInput&>(*form->name).textInput();

    QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(field, &typed);
    EXPECT_EQ(form->name->value(), "a");
    EXPECT_TRUE(form->hasChanges());

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(saves, 1);
}

TEST(FormViewRenderer, aFieldThatCannotBeReadDisablesTheDefaultButtonAndReturnNamesIt) {
    const TestSupport::LocaleGuard american(QLocale(QLocale::English, QLocale::UnitedStates));
    auto form = std::make_shared<TaskForm>();
    const auto rate = form->viewFactory()->moneyInput();
    rate->setLabel(QStringLiteral("Hourly rate"));
    rate->setValue(80);
    form->insertAfter(rate, *form->email);
    Shown shown(form);
    int saves = 0;
    form->save->setButtonClickedHandler([&](FormElementButton&) { ++saves; });
    auto* field = dynamic_cast<FormMoneyInput&>(*rate).textInput();
    QPushButton* save = dynamic_cast<FormButton&>(*form->save).button();
    field->selectAll();
    WidgetInput::type(field, QStringLiteral("abc"));
    EXPECT_FALSE(save->isEnabled()) << "Done shows disabled while the rate cannot be read";

    WidgetInput::key(field, Qt::Key_Return);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(field->text(), "abc");
    ASSERT_EQ(form->noticeElements().size(), 1) << "Return says which field keeps the form";
    EXPECT_EQ(dynamic_cast<FormElementHintText&>(*form->noticeElements().first()).value(),
              FormResource::localized("FormInvalidElementError").arg("Hourly rate"));

    field->selectAll();
    WidgetInput::type(field, QStringLiteral("95"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(form->noticeElements().isEmpty());
    WidgetInput::key(field, Qt::Key_Return);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(rate->value(), 95);

    // Progress ends with the button as the form wants it, not simply enabled.
    WidgetInput::type(field, QStringLiteral("x"));
    form->save->setShowProgress(true);
    form->save->setShowProgress(false);
    EXPECT_FALSE(save->isEnabled());
}

TEST(FormViewRenderer, theTabLoopFollowsTheElementsAndTheFirstOneGetsTheFocus) {
    auto form = std::make_shared<TaskForm>();
    Shown shown(form);
    QWidget* name = viewOf(*form->name);
    QWidget* email = viewOf(*form->email);
    EXPECT_EQ(shown.view->renderer()->firstKeyView(), name);
    EXPECT_EQ(nextTabStop(name), email);
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == name; }));
    EXPECT_EQ(dynamic_cast<QLineEdit*>(email)->placeholderText(), "name@example.org");
}

namespace {

// One element of every kind that Tab stops at, in an order unlike the one they were made in.
class ControlsForm : public Form {
public:
    ControlsForm() : Form(QStringLiteral("Controls"), FormViewFactory::shared(), 500, 0.7) {
        const auto factory = viewFactory();
        save = factory->button();
        hotKey = factory->hotKeyInput();
        radio = factory->radioButton();
        check = factory->checkBox();
        name = factory->textInput();
        days = factory->buttonSelection();
        days->setButtons({{1, QStringLiteral("Mon")}, {2, QStringLiteral("Tue")}});
        client = factory->dropDown();
        client->addItem(FormItem(QStringLiteral("Ada"), QStringLiteral("1")));
        duration = factory->durationInput();
        duration->setHideLock(false);
        rate = factory->moneyInput();
        for (const std::shared_ptr<FormElement>& element : QList<std::shared_ptr<FormElement>>{
                 client, name, check, radio, days, hotKey, duration, rate, save})
            add(element);
    }

    std::shared_ptr<FormElementButton> save;
    std::shared_ptr<FormHotKeyInputCore> hotKey;
    std::shared_ptr<FormRadioButtonCore> radio;
    std::shared_ptr<FormElementCheckBox> check;
    std::shared_ptr<FormElementTextInput> name;
    std::shared_ptr<FormElementButtonSelection> days;
    std::shared_ptr<FormElementDropDown> client;
    std::shared_ptr<FormElementDurationInput> duration;
    std::shared_ptr<FormElementMoneyInput> rate;
};

} // namespace

TEST(FormViewRenderer, tabGoesThroughEveryControlInTheFormsOrder) {
    auto form = std::make_shared<ControlsForm>();
    Shown shown(form);
    const auto& duration = dynamic_cast<FormDurationInput&>(*form->duration);
    const auto& days = dynamic_cast<FormButtonSelection&>(*form->days);
    QList<QWidget*> expected;
    expected << dynamic_cast<FormDropDown&>(*form->client).overlayButton() << viewOf(*form->name)
             << dynamic_cast<FormCheckBox&>(*form->check).checkBox()
             << dynamic_cast<FormRadioButton&>(*form->radio).button() << days.buttonViews()[0]
             << days.buttonViews()[1] << dynamic_cast<FormHotKeyInput&>(*form->hotKey).textInput()
             << duration.input(FormDurationInputCore::Field::hours)
             << duration.input(FormDurationInputCore::Field::minutes) << duration.lockButton()
             << dynamic_cast<FormMoneyInput&>(*form->rate).textInput()
             << dynamic_cast<FormButton&>(*form->save).button();
    EXPECT_EQ(shown.view->renderer()->firstKeyView(), viewOf(*form->name))
        << "typing goes to the first field that takes it, past the drop-down before it";
    QList<QWidget*> stops = {expected.first()};
    while (stops.size() < expected.size())
        stops.append(nextTabStop(stops.last()));
    EXPECT_EQ(stops, expected);
}

TEST(FormViewRenderer, rightToLeftTheLabelsAndInputsChangeSides) {
    auto form = std::make_shared<TaskForm>();
    Shown shown(form);
    const QRect field = viewOf(*form->name)->geometry();
    const QRect label = shown.view->renderer()->labelOf(*form->name)->geometry();
    const QRect title = viewOf(*shown.view->renderer()->titleElements().first())->geometry();

    shown.window.setLayoutDirection(Qt::RightToLeft);
    auto mirrored = [](const QRect& rect) {
        return QRect(500 - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
    };
    EXPECT_EQ(viewOf(*form->name)->geometry(), mirrored(field));
    EXPECT_EQ(shown.view->renderer()->labelOf(*form->name)->geometry(), mirrored(label));
    EXPECT_EQ(viewOf(*shown.view->renderer()->titleElements().first())->geometry(), mirrored(title));
    EXPECT_GT(shown.view->renderer()->labelOf(*form->name)->x(), viewOf(*form->name)->x())
        << "the label stands right of its input";

    shown.window.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(viewOf(*form->name)->geometry(), field);
}

namespace {
// The shell's detached dialog window: a plain widget class without a meta-object of its own.
class DetachedWindow : public QWidget {};
} // namespace

TEST(FormViewRenderer, aFormInADetachedDialogLeavesTheFocusWhereItIs) {
    FormRenderViewController controller(std::make_shared<TaskForm>(), false);
    auto* view = dynamic_cast<FormRenderViewWidget*>(controller.view());
    QWidget window;
    view->setParent(&window);
    EXPECT_FALSE(view->isInPopoverOrDetachedWindow());
    DetachedWindow detached;
    view->setParent(&detached);
    EXPECT_TRUE(view->isInPopoverOrDetachedWindow());
    view->setParent(nullptr);
}

TEST(FormViewRenderer, keepsTheScrollPositionAcrossRendersUnlessNoticesAreShown) {
    auto form = std::make_shared<TaskForm>();
    for (int i = 0; i < 30; ++i) {
        auto more = form->viewFactory()->textInput();
        more->setLabel(QStringLiteral("More %1").arg(i));
        form->add(more);
    }
    Shown shown(form, true);
    shown.view->setGeometry(0, 0, 500, 300);
    QScrollBar* scroller = shown.view->renderer()->scrollView()->verticalScrollBar();
    ASSERT_GT(scroller->maximum(), 100);
    scroller->setValue(100);

    form->setSubtitle(QStringLiteral("Again"));
    shown.controller.render();
    EXPECT_EQ(scroller->value(), 100);

    form->addNotice(QStringLiteral("Look up here"), RGBColor());
    shown.controller.render();
    EXPECT_EQ(scroller->value(), 0);
}

TEST(FormViewRenderer, theTitleOfAFormShownWithBackNavigationGoesBack) {
    auto form = std::make_shared<TaskForm>();
    FormRenderViewController controller(form, true);
    int backs = 0;
    QObject observer;
    controller.addObserver(
        &observer, [&backs](EventProtocol*, const QVariant&) { ++backs; },
        FormRenderViewController::Event::back);
    auto* view = dynamic_cast<FormRenderViewWidget*>(controller.view());
    auto& title = dynamic_cast<FormTitle&>(*view->renderer()->titleElements().first());
    ASSERT_TRUE(title.backButton());
    title.backButton()->click();
    EXPECT_EQ(backs, 1);

    // The subtitle line has no back button.
    EXPECT_FALSE(dynamic_cast<FormTitle&>(*view->renderer()->titleElements()[1]).backButton());
}

namespace {

// A record form's kinds of fields, a Done button as its default button, and a note whose
// Ctrl+Return finishes the form as the hint below it says.
class FinishForm : public Form {
public:
    FinishForm() : Form(QStringLiteral("Trip"), FormViewFactory::shared(), 500, 0.7) {
        const auto factory = viewFactory();
        task = factory->dropDown();
        task->addItem(FormItem(QStringLiteral("Client visits"), QStringLiteral("1")));
        name = factory->textInput();
        count = factory->numberInput();
        distance = factory->distanceInput();
        start = factory->datePicker();
        start->setShowsClearButton(false);
        start->setValue(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        duration = factory->durationInput();
        note = factory->multilineTextInput();
        note->setDismissHandler([this](FormElementMultilineTextInput&) { ++saves; });
        done = factory->button();
        done->setTitle(QStringLiteral("Done"));
        done->setButtonClickedHandler([this](FormElementButton&) { ++saves; });
        for (const std::shared_ptr<FormElement>& element :
             QList<std::shared_ptr<FormElement>>{task, name, count, distance, start, duration, note, done})
            add(element);
        setDefaultButton(done);
    }

    std::shared_ptr<FormElementDropDown> task;
    std::shared_ptr<FormElementTextInput> name;
    std::shared_ptr<FormElementNumberInput> count;
    std::shared_ptr<FormElementDistanceInput> distance;
    std::shared_ptr<FormElementDatePicker> start;
    std::shared_ptr<FormElementDurationInput> duration;
    std::shared_ptr<FormElementMultilineTextInput> note;
    std::shared_ptr<FormElementButton> done;
    int saves = 0;
};

} // namespace

// The main menu's Edit... has Ctrl+Return too, as a shortcut of the window or of the whole
// application; inside the form the key finishes the form, whatever field has the focus.
TEST(FormViewRenderer, ctrlReturnFinishesTheFormInEveryFieldBeforeAnyShortcutOfTheWindow) {
    for (const Qt::ShortcutContext context : {Qt::WindowShortcut, Qt::ApplicationShortcut}) {
        auto form = std::make_shared<FinishForm>();
        Shown shown(form);
        QApplication::setActiveWindow(&shown.window);
        QAction edit(&shown.window);
        edit.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
        edit.setShortcutContext(context);
        shown.window.addAction(&edit);
        int edits = 0;
        QObject::connect(&edit, &QAction::triggered, [&] { ++edits; });
        shown.controller.viewDidLayout();
        ASSERT_TRUE(waitUntil([&] { return shown.window.isActiveWindow(); }));

        const auto& duration = dynamic_cast<FormDurationInput&>(*form->duration);
        const auto& start = dynamic_cast<FormDatePicker&>(*form->start);
        const QList<std::pair<const char*, QWidget*>> fields = {
            {"drop-down", dynamic_cast<FormDropDown&>(*form->task).overlayButton()},
            {"text", viewOf(*form->name)},
            {"number", dynamic_cast<FormNumberInput&>(*form->count).textInput()},
            {"distance", dynamic_cast<FormDistanceInput&>(*form->distance).textInput()},
            {"date", start.datePicker()},
            {"time", start.timePicker()},
            {"duration", duration.input(FormDurationInputCore::Field::hours)},
            {"note", dynamic_cast<FormMultilineTextInput&>(*form->note).textView()},
            {"Done", dynamic_cast<FormButton&>(*form->done).button()},
        };
        int saves = 0;
        for (const auto& [kind, field] : fields) {
            SCOPED_TRACE(kind);
            field->setFocus();
            ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
            QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
            EXPECT_EQ(form->saves, ++saves) << "the form finished once";
            EXPECT_EQ(edits, 0) << "the window's shortcut did not run";
        }
        EXPECT_EQ(form->note->value(), QString()) << "no line was added to the note";

        // Outside the form the window's shortcut answers as before.
        auto* outside = new QLineEdit(&shown.window);
        outside->show();
        outside->setFocus();
        ASSERT_TRUE(waitUntil([&] { return outside->hasFocus(); }));
        QTest::keyClick(outside, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(edits, 1);
        EXPECT_EQ(form->saves, saves);
    }
}

// A note field takes Ctrl+Return for its own finish, as its hint says, also in a form with no
// default button (the export's header and footer form): no line is added and the window's
// shortcut does not run.
TEST(FormViewRenderer, ctrlReturnInANoteEndsTheNoteAlsoInAFormWithoutADefaultButton) {
    auto form = std::make_shared<Form>(QStringLiteral("Footer"), FormViewFactory::shared(), 500, 0.7);
    auto note = form->viewFactory()->multilineTextInput();
    int dismissed = 0;
    note->setDismissHandler([&](FormElementMultilineTextInput&) { ++dismissed; });
    form->add(note);
    Shown shown(form);
    QApplication::setActiveWindow(&shown.window);
    QAction edit(&shown.window);
    edit.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    shown.window.addAction(&edit);
    int edits = 0;
    QObject::connect(&edit, &QAction::triggered, [&] { ++edits; });
    shown.controller.viewDidLayout();
    ASSERT_TRUE(waitUntil([&] { return shown.window.isActiveWindow(); }));

    QPlainTextEdit* text = dynamic_cast<FormMultilineTextInput&>(*note).textView();
    text->setFocus();
    ASSERT_TRUE(waitUntil([&] { return text->hasFocus(); }));
    QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(text->toPlainText(), QString());
}
